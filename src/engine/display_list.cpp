#include "engine/display_list.hpp"

namespace eng {

// A singular transform squeezes everything onto a line or a point: it has no inverse, and the
// all-zero transform stands in for one (the rasterizer skips such quads before inverting).
Affine Affine::inverse() const {
  const double det = a * d - b * c;
  if (det == 0) return Affine{0, 0, 0, 0, 0, 0};
  const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace eng

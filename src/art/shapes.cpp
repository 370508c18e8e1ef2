// shapes.cpp -- the shared shapes.
#include "art/shapes.hpp"

namespace art {

namespace {
constexpr Rgba kBoltLight{255, 239, 204};
}  // namespace

void four_point_star(Painter& p, double cx, double cy, double r, double waist, double turn,
                     const Paint& paint) {
  p.save();
  p.translate(cx, cy);
  p.rotate(turn);
  p.begin_path();
  // Control points lie on the diagonals and the curve only leans towards them: with r 8 and waist
  // 0.25, w is 2 and the first edge's midpoint is (3, -3).
  const double w = r * waist;
  p.move_to(r, 0);
  p.quad_to(w, -w, 0, -r);
  p.quad_to(-w, -w, -r, 0);
  p.quad_to(-w, w, 0, r);
  p.quad_to(w, w, r, 0);
  p.close();
  p.fill(paint);
  p.restore();
}

void bolt(Painter& p, double x, double y, double r, const BoltLook& look) {
  p.circle(x, y, r);
  p.fill(Paint::radial(x - r * 0.3, y - r * 0.3, r, kBoltLight, look.face));
  // Filled last to cover the gradient; r 4 and hole 0.5 give a socket of radius 2.
  p.circle(x, y, r * look.hole);
  p.fill(look.hole_colour);
}

}  // namespace art

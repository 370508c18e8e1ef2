/*
 * Converts points between display pixels and stage units; both directions derive the same scale
 * and offsets from the Display on each call.
 */
#include "engine/view.hpp"

#include <algorithm>

namespace eng {

namespace {
struct Letterbox {
  double scale, ox, oy;
};
Letterbox letterbox(const Display& d) {
  // The smaller ratio keeps the whole view visible: 270x480 on 1080x2400 gives scale 4, leaving oy
  // 240.
  const double s = std::min(d.display_w / d.view.w, d.display_h / d.view.h);
  return {s, (d.display_w - d.view.w * s) / 2, (d.display_h - d.view.h * s) / 2};
}
}  // namespace

void Display::to_stage(double px, double py, double& ux, double& uy) const {
  const Letterbox b = letterbox(*this);
  ux = view.x + (px - b.ox) / b.scale;
  uy = view.y + (py - b.oy) / b.scale;
}

void Display::to_display(double ux, double uy, double& px, double& py) const {
  const Letterbox b = letterbox(*this);
  px = b.ox + (ux - view.x) * b.scale;
  py = b.oy + (uy - view.y) * b.scale;
}

}  // namespace eng

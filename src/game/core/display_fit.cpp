/*
 * Picks the stage area to show by comparing r, the display's height at 270 units of width, with
 * 480: wider displays gain view width, taller ones gain height upwards from y 590.
 */
#include "game/core/display_fit.hpp"

#include <cmath>

namespace game {

void fit_display(eng::Display& d, bool play) {
  const double W = d.display_w, H = d.display_h;
  const double r = 270 * H / W;
  if (r == 480) {
    d.view = play ? eng::Rect{45, 110, 270, 480} : eng::Rect{172, 350, 135, 240};
    return;
  }
  d.surface_w = d.display_w;
  d.surface_h = d.display_h;
  if (r < 480) {
    d.port.w = std::ceil(480 * W / H);
    if (play) {
      // Centred about x 180: W/H of 0.75 gives a view 360 wide from x 0.
      d.view = {180 - std::floor(480 * W / H) / 2, 110, std::ceil(480 * W / H), 480};
    } else {
      d.view = {240 - std::floor(240 * W / H) / 2, 350, std::ceil(240 * W / H), 240};
    }
  } else {
    d.port.h = std::floor(r);
    if (play) {
      // At 1080x2400 r is 600, so the view starts at y -10.
      d.view = {45, 590 - std::floor(r), 270, std::floor(r)};
    } else {
      const double h = std::floor(135 * H / W);
      d.view = {172, 590 - h, 135, h};
    }
  }
}

eng::Rect button_area(const eng::Display& d) {
  const double W = d.display_w, H = d.display_h;
  const double r = 270 * H / W;
  const double a = r <= 480 ? 40 * H / 480 : 40 * H / std::ceil(r);
  return {0, a, W, H - a};
}

}  // namespace game

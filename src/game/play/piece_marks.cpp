/*
 * Stamps a topping's mark on a piece; the object overload hands its own transform to the longer
 * one, which filters and places.
 */
#include "game/play/piece_marks.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/world.hpp"
#include "game/core/ajustes.hpp"
#include "game/core/assets.hpp"
#include "game/play/sushi.hpp"

namespace game {

bool marks_shown() { return ajustes().marcas == 1; }

void draw_mark(eng::Canvas& c, int sprite, double x, double y, double xscale, double yscale,
               double angle, double alpha) {
  if (!marks_shown()) return;
  const int k = kind_of_sprite(sprite);
  // Kind 0, an image that is no piece, drops out here along with rice.
  if (k <= kRice) return;
  // The middle of the piece, half its height above its bottom edge, turned with it.
  const double d = c.sprites().get(sprite).h / 2 * yscale;
  // At 90 degrees the middle lies d left of the origin.
  const double a = angle * std::numbers::pi / 180;
  // One scale for both axes keeps the mark undistorted: a piece squeezed to 0.4 by 1.6 gets 0.4.
  const double s = std::min(std::fabs(xscale), std::fabs(yscale));
  c.sprite(spr("spr_marca"), k - 1, x - d * std::sin(a), y - d * std::cos(a), s, s, angle,
           eng::kWhite, alpha);
}

void draw_mark(const eng::Object& p) {
  draw_mark(p.world().canvas(), p.sprite, p.x, p.y, p.xscale, p.yscale, p.angle, p.alpha);
}

}  // namespace game

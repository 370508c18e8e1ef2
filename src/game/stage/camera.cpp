/*
 * Chooses the rectangle from which view-moving objects exist, reading the home rectangle from the
 * globals and changing no state.
 */
#include "game/stage/camera.hpp"

#include "engine/world.hpp"
#include "game/core/ajustes.hpp"
#include "game/core/globals.hpp"
#include "game/stage/screenshake.hpp"
#include "game/stage/screenshake2.hpp"
#include "game/stage/zoom.hpp"

namespace game {

namespace {
constexpr double kGentleZoom = 1.0 / 3;  // of the punch's closing in
}  // namespace

eng::Rect camera(const eng::World& w) {
  const eng::Rect& v = w.display().view;
  if (!reduced_motion()) return v;
  const eng::Rect home{g.winx, g.winy, g.anchura, g.altura};
  // Tested before the punch, so a shake that overlaps one still holds the picture at home.
  if (w.exists<screenshake>() || w.exists<screenshake2>()) return home;
  if (!w.exists<zoom>()) return v;
  // A view 30 units off home is drawn 10 off.
  return {home.x + (v.x - home.x) * kGentleZoom, home.y + (v.y - home.y) * kGentleZoom,
          home.w + (v.w - home.w) * kGentleZoom, home.h + (v.h - home.h) * kGentleZoom};
}

}  // namespace game

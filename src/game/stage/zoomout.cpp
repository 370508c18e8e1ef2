#include "game/stage/zoomout.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"

namespace game {

namespace {
constexpr double kFrames = 45;    // length of the pull-back
constexpr double kCentreX = 180;  // the play scene's middle
constexpr double kBottom = 590;   // the view's bottom edge in every framing
}  // namespace

void zoomout::on_create() {
  const eng::Rect& view = world().display().view;
  zoom = g.anchura;
  zoom2 = g.winx;
  zoom3 = view.y;
  nuevow = 2 * zoom;
  nuevoy = 2 * view.h;
  nuevox = (zoom2 - (kCentreX - zoom)) / kFrames;
  nuevoh = zoom3 - (kBottom - nuevoy);
}

void zoomout::on_step() {
  if (zoom < nuevow) {
    const double grow = nuevow / (2 * kFrames);
    if (zoom + grow < nuevow) {
      zoom += grow;
      zoom2 -= nuevox;
      zoom3 -= nuevoh / kFrames;
    } else {
      // The last step lands exactly on the play framing.
      zoom = nuevow;
      zoom2 = kCentreX - nuevow / 2;
      zoom3 = kBottom - nuevoy;
    }
  }
  eng::Rect& view = world().display().view;
  view = {zoom2, zoom3, zoom, zoom * nuevoy / nuevow};
  g.anchura = view.w;
  g.altura = view.h;
  g.winx = view.x;
  g.winy = view.y;
}

void zoomout::write_fields(eng::JsonWriter& w) const {
  w.field("zoom", zoom).field("zoom2", zoom2).field("zoom3", zoom3);
  w.field("nuevow", nuevow).field("nuevox", nuevox).field("nuevoy", nuevoy);
  w.field("nuevoh", nuevoh);
}

}  // namespace game

#include "game/core/inicioPC.hpp"

#include <algorithm>

#include "engine/world.hpp"
#include "game/core/display_fit.hpp"
#include "game/core/globals.hpp"
#include "game/core/inicio.hpp"

namespace game {

namespace {

// The game button's area in stage units: the whole stage's width, from y 37 down to the view's
// bottom edge, over the field in either framing.
constexpr eng::Rect kButtonArea{0, 37, 360, 553};

}  // namespace

void inicioPC::on_create() {
  eng::World& w = world();
  // The game's display is a 1080 x 1920 picture whatever the window: the platform shows it
  // letterboxed in a window that fits the screen (few screens are 1920 pixels tall).
  eng::Display& d = w.display();
  d.display_w = d.surface_w = 1080;
  d.display_h = d.surface_h = 1920;

  // The button's area, mapped to display pixels through the play framing and kept on the
  // display.
  eng::Display play = d;
  fit_display(play, true);
  double x1, y1, x2, y2;
  play.to_display(kButtonArea.x, kButtonArea.y, x1, y1);
  play.to_display(kButtonArea.x + kButtonArea.w, kButtonArea.y + kButtonArea.h, x2, y2);
  x1 = std::clamp(x1, 0.0, 1080.0);
  x2 = std::clamp(x2, 0.0, 1080.0);
  y1 = std::clamp(y1, 0.0, 1920.0);
  y2 = std::clamp(y2, 0.0, 1920.0);
  w.input().clear_virtual_keys();
  w.input().add_virtual_key(eng::kKeyUp, x1, y1, x2 - x1, y2 - y1);

  repair_save(false);
  g.idioma = 0;
  w.audio().set_master_gain(0);

  // The 9:16 case of the fit, which also gives the play objects the sound setting and view
  // globals that they read.
  fit_display(d, restarting_into_play(*this));
  g.sonido = 0;
  w.audio().set_group_gain(0);
  g.anchura = d.view.w;
  g.altura = d.view.h;
  g.winx = d.view.x;
  g.winy = d.view.y;
  remove();
}

}  // namespace game

// demo_mark.hpp -- the mark a window shows over the game's picture while the built-in player
// plays a demo: "DEMO — press any key" ("DEMO — pulsa una tecla" when the game is in Spanish),
// in the game's own lettering on a dark pill in the picture's bottom-left corner, the same size
// on screen whatever the window's. It is a display list of its own, never part of the game's
// frames, so the pause page's snapshot and the state dumps never see it. Owns its picture,
// painted again only when its size on screen or its language changes.
#pragma once
#include <optional>

#include "engine/canvas.hpp"
#include "engine/display_list.hpp"

namespace app {

class DemoMark {
 public:
  // Lettered with the fonts of the game's canvas.
  explicit DemoMark(const eng::Canvas& game) : game_(game) {}

  // The mark for a surface of w x h pixels, `pixels_per_point` of which make one point of the
  // screen (a window coordinate); smaller only where the surface is too narrow for it. Valid
  // until the next call.
  const eng::DisplayList& list(int surface_w, int surface_h, double pixels_per_point,
                               bool spanish);

 private:
  struct Layout;
  Layout layout(bool spanish) const;
  void paint(const Layout& l, double pixels_per_point);

  const eng::Canvas& game_;
  eng::PixmapPtr picture_;
  double painted_ppp_ = 0;
  std::optional<bool> painted_spanish_;
  eng::DisplayList list_;
};

}  // namespace app

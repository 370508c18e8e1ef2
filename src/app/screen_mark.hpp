// screen_mark.hpp -- the mark a platform shows over the game's picture while the game on it is
// not the player's own: "DEMO — press any key" while the built-in player plays a demo,
// "REPLAY — press any key" while a run is watched ("DEMO — pulsa una tecla", "REPETICIÓN —
// pulsa una tecla" in Spanish), in the game's own lettering on a dark pill in the picture's
// bottom-left corner, the same size on screen whatever the window's. It is a display list of
// its own, never part of the game's frames, so the pause page's snapshot and the state dumps
// never see it. Owns its picture, painted again only when its size on screen, its kind or its
// language changes.
#pragma once
#include <optional>

#include "engine/display_list.hpp"
#include "engine/font.hpp"
#include "engine/sprite.hpp"

namespace app {

class ScreenMark {
 public:
  enum class Kind { Demo, Replay };

  // Lettered with the game's fonts (and its accent mark), which must outlive it.
  ScreenMark(const eng::SpriteBank& sprites, const eng::FontBank& fonts) : sprites_(sprites), fonts_(fonts) {}

  // The mark for a surface of w x h pixels, `pixels_per_point` of which make one point of the
  // screen (a window coordinate); smaller only where the surface is too narrow for it. Valid
  // until the next call.
  const eng::DisplayList& list(int surface_w, int surface_h, double pixels_per_point, Kind kind,
                               bool spanish);

 private:
  struct Layout;
  Layout layout(Kind kind, bool spanish) const;
  void paint(const Layout& l, double pixels_per_point);

  const eng::SpriteBank& sprites_;
  const eng::FontBank& fonts_;
  eng::PixmapPtr picture_;
  double painted_ppp_ = 0;
  struct Painted {
    Kind kind;
    bool spanish;
    bool operator==(const Painted&) const = default;
  };
  std::optional<Painted> painted_;
  eng::DisplayList list_;
};

}  // namespace app

// share_card.hpp -- the picture a session is shared as, and the line of text that goes with
// it: the game's sign over its dusk sky and sun, a small tower of sushi in its bowl, the
// session's pieces, perfect pieces, orders and points on a paper card, the player's level on
// the rice medallion, and the day's challenge where there is one. It is drawn with the game's
// own art and lettering on a canvas of its own, portrait (9:16) at the game's picture density.
#pragma once
#include <string>

#include "engine/canvas.hpp"
#include "engine/pixmap.hpp"

namespace game {

struct SessionCard {
  double points = 0, pieces = 0, perfect = 0, orders = 0;
  double level = 0;       // the level value L after the session
  std::string challenge;  // the day's challenge, once there is one; empty: no line
};

// The card, painted with the sprites and fonts of `game` at the density of its surface.
eng::Pixmap paint_share_card(const eng::Canvas& game, const SessionCard& card);
// The line shared with it, in the game's language.
std::string share_line(const SessionCard& card);

}  // namespace game

// camera.hpp -- what the picture is drawn through: the view, or while less motion is asked for
// (the player's setting, else the system's wish) a steadier camera. The mistake shake and the
// small shake still move the view (the rules and touches go by it), but the picture stays on
// the view's home rectangle; the zoom punch closes in a third as far. Play and scoring never
// change, only what is drawn.
#pragma once
#include "engine/view.hpp"

namespace eng {
class World;
}

namespace game {

eng::Rect camera(const eng::World& w);

}  // namespace game

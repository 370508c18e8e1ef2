// haptics.hpp -- the game's short vibrations: a grab, a perfect landing, a life lost and the
// fever's start, each its own length and strength. They go through the platform's feedback
// while the vibration setting is on, and never while a page is open (the game is paused; while
// it is hidden no frame runs at all).
#pragma once

namespace eng {
class World;
}

namespace game {

enum class Buzz { Grab, Perfect, LifeLost, Fever };

void buzz(const eng::World& w, Buzz b);

}  // namespace game

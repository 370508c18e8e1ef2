// logros.hpp -- the achievements: the unlock operation shared by every trigger, and the
// game-services identifiers of the 20 achievements and the two leaderboards.
#pragma once
#include <string>

namespace eng {
class World;
}

namespace game {

// Unlocks achievement n (1..20) once per save file: reports it, sets its flag and adds one to
// the stored count `lg0` and to the session's count (the director's logromisc[0]).
void unlock_achievement(eng::World& w, int n);

// Game-services identifiers.
std::string achievement_id(int n);
extern const char* const kBoardPoints;
extern const char* const kBoardLevel;

}  // namespace game

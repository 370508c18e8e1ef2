// logros.hpp -- the achievements: the unlock operation shared by every trigger, the level
// routines of the results screen, and the game-services identifiers of the 20 achievements
// and the two leaderboards.
#pragma once
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace game {

class SaveFile;

inline constexpr int kAchievements = 20;

// Unlocks achievement n (1..20) once per save file: reports it, sets its flag and adds one to
// the stored count `lg0` and to the session's count (the director's logromisc[0]). The first
// form opens the save file for the unlock; the second works in a file the caller holds open,
// for triggers that read and write other keys around it.
void unlock_achievement(eng::World& w, int n);
void unlock_achievement(eng::World& w, SaveFile& f, int n);

// The level achievements (5, 25, 50), checked at each level-up of the results count with the
// new absolute level; any other level does nothing.
void lgrs(eng::World& w, int level);
// Banking the rest of the results count at once: stores `total` as the player's experience,
// then checks the level achievement of that one level, as lgrs does.
void lgrs2(eng::World& w, int level, double total);

// Game-services identifiers.
std::string achievement_id(int n);
extern const char* const kBoardPoints;
extern const char* const kBoardLevel;
extern const char* const kBoardDaily;  // the daily challenge's, a server's only

// The identifiers of the achievements the save holds unlocked.
std::vector<std::string> saved_achievements();

}  // namespace game

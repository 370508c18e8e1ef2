/*
 * Unlocks achievements and keeps their record in section `lgs` of the save file: a flag `lg` plus
 * the number for each, and their count in `lg0`. The public unlock forms and the level routines
 * all end in `unlock`, which does nothing once a flag is set, so a trigger may fire again every
 * session.
 */
#include "game/results/logros.hpp"

#include "engine/game_services.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/play/constructor.hpp"

namespace game {

const char* const kBoardPoints = "board_points";
const char* const kBoardLevel = "board_level";
const char* const kBoardDaily = "daily";

std::string achievement_id(int n) { return "achievement_" + std::to_string(n); }

std::vector<std::string> saved_achievements() {
  const SaveFile f;
  std::vector<std::string> out;
  for (int n = 1; n <= kAchievements; ++n)
    if (f.read("lgs", "lg" + std::to_string(n), 0) == 1) out.push_back(achievement_id(n));
  return out;
}

namespace {

enum class Report { IfAvailable, Always };

void unlock(eng::World& w, SaveFile& f, int n, Report report) {
  const std::string key = "lg" + std::to_string(n);
  if (f.read("lgs", key, 0) != 0) return;
  if (setup.services && (report == Report::Always || setup.services->available())) {
    setup.services->report_achievement(achievement_id(n));
  }
  const double count = f.read("lgs", "lg0", 0);
  f.write("lgs", key, 1);
  // The session's count needs a director and is skipped without one; the flag and the saved count
  // are written either way.
  if (constructor* c = w.find<constructor>()) c->logromisc[0] += 1;
  f.write("lgs", "lg0", count + 1);
}

// The achievement a level unlocks, or 0.
int level_achievement(int level) {
  switch (level) {
    case 5: return 3;
    case 25: return 4;
    case 50: return 5;
    default: return 0;
  }
}

}  // namespace

void unlock_achievement(eng::World& w, SaveFile& f, int n) { unlock(w, f, n, Report::IfAvailable); }

void unlock_achievement(eng::World& w, int n) {
  SaveFile f;
  unlock_achievement(w, f, n);
}

// The level routines report without asking whether the client is available: a client that
// is not simply ignores the report.
void lgrs(eng::World& w, int level) {
  const int n = level_achievement(level);
  // Leaves before a save file is opened, so a level such as 6 touches nothing.
  if (n == 0) return;
  SaveFile f;
  unlock(w, f, n, Report::Always);
}

void lgrs2(eng::World& w, int level, double total) {
  SaveFile f;
  // The experience is stored whether or not the level has an achievement, and the unlock then
  // works in this same open file.
  f.write("guardar2", "n", total);
  if (const int n = level_achievement(level)) unlock(w, f, n, Report::Always);
}

}  // namespace game

#include "game/results/logros.hpp"

#include "engine/game_services.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/play/constructor.hpp"

namespace game {

const char* const kBoardPoints = "board_points";
const char* const kBoardLevel = "board_level";

std::string achievement_id(int n) { return "achievement_" + std::to_string(n); }

void unlock_achievement(eng::World& w, int n) {
  const std::string key = "lg" + std::to_string(n);
  SaveFile f;
  if (f.read("lgs", key, 0) != 0) return;
  if (setup.services && setup.services->available()) setup.services->report_achievement(achievement_id(n));
  const double count = f.read("lgs", "lg0", 0);
  f.write("lgs", key, 1);
  if (constructor* c = w.find<constructor>()) c->logromisc[0] += 1;
  f.write("lgs", "lg0", count + 1);
}

}  // namespace game

// save_writer.cpp -- a test helper: saves progress through the game's own save path over and
// over, as fast as it can, until it is killed. After each save is on disk it prints the
// save's number on stdout. Usage: yatai-save-writer DIR (DIR/guardar.ini must hold save 0).
#include <unistd.h>

#include <string>

#include "game/core/save_file.hpp"
#include "save_states.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  game::set_save_dir(argv[1]);
  if (!game::save_problem().empty()) return 3;
  for (long i = test::saved_state(); ; ++i) {
    {
      game::SaveFile f;
      test::apply_state(f, i + 1);
    }
    game::flush_saves();
    const std::string line = std::to_string(i + 1) + "\n";
    if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 4;
  }
}

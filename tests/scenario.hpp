// scenario.hpp -- test helpers: a headless session of the game with a fresh save folder, a
// fixed seed and the build's data files; tests step it frame by frame and read the objects.
#pragma once
#include <fstream>
#include <string>

#include "app/headless.hpp"
#include "engine/input.hpp"
#include "engine/world.hpp"
#include "temp_dir.hpp"

namespace test {

// Options of a headless test run: the given save folder, seed 1, the build's data files,
// English, starting straight into play (as a play-again restart does) unless told otherwise.
inline app::Options scenario_options(const std::string& save_dir, bool start_play = true) {
  app::Options o;
  o.headless = true;
  o.seed = 1;
  o.save_dir = save_dir;
  o.data_dir = YATAI_BUILD_DIR;
  o.lang = "en";
  o.start_play = start_play;
  return o;
}

// Writes a save file in which both tutorials are done (what most scenarios want: a player who
// knows the game). Everything else is left for the boot to fill in with its defaults.
inline void save_with_tutorials_done(const std::string& dir) {
  std::ofstream(dir + "/guardar.ini") << "[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n";
}

// A headless game on a save folder of its own, for a player who has done both tutorials.
class Scenario {
 public:
  explicit Scenario(bool start_play = true) : Scenario(TempDir(), start_play) {}
  // Runs on an existing folder (a test that prepares a save file first).
  Scenario(const std::string& save_dir, bool start_play) : session_(scenario_options(save_dir, start_play)) {}
  explicit Scenario(const app::Options& o) : session_(o) {}

  void run(long frames) {
    for (long i = 0; i < frames; ++i) session_.frame();
  }
  // The game button, seen by the next frame.
  void press() { session_.key(eng::kKeyUp, true); }
  void release() { session_.key(eng::kKeyUp, false); }
  void touch(double x, double y, bool down) { session_.touch(x, y, down); }

  eng::World& world() { return session_.world(); }
  template <class T>
  T* find() { return world().find<T>(); }
  app::Session& session() { return session_; }

 private:
  Scenario(TempDir&& dir, bool start_play)
      : dir_(std::move(dir)), session_((save_with_tutorials_done(dir_.path),
                                        scenario_options(dir_.path, start_play))) {}
  TempDir dir_;
  app::Session session_;
};

}  // namespace test

// busy_play.hpp -- the benchmarks' recorded stretch of busy play: the built-in player's run
// with a fixed seed, from a save whose player has done the tutorials, replayed from the launch
// to a fever over a full tower (belts, scenery, clouds, fog and the cannon's shots all going).
// Every figure of the busy frame comes from these same frames.
#pragma once
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "app/options.hpp"
#include "app/runtime.hpp"
#include "engine/clock.hpp"
#include "engine/input.hpp"

namespace bench {

inline constexpr unsigned kSeed = 7;
// The seed's second fever starts at frame 4520 over a 24-piece tower and ends at 5300.
inline constexpr long kBusyFrom = 4530;
inline constexpr long kBusyFrames = 600;

// A folder holding only the save of a player who has done both tutorials (emptied and
// written again at every call).
const std::string& save_dir();
// The headless options of the recorded run at a display size: the tests' scenario options with
// the run's seed and the built-in player, the save in `save_folder` (by default save_dir()).
app::Options play_options_in(const std::string& save_folder, int display_w, int display_h);
app::Options play_options(int display_w = 1080, int display_h = 1920);

// Seconds spent in each part of the frames run so far.
struct PartTimes {
  double steps = 0, record = 0, mix = 0;
};


// A headless game run as `yatai-crane --headless --autoplay` runs it: the built-in player
// queues each frame's input, then the world's frame, one frame of virtual time and one frame
// of audio mixed. It can run on the shared assets or on assets of its own.
class Game {
 public:
  explicit Game(const app::Options& o);
  Game(const app::Options& o, app::Assets& assets);

  void frame();
  // The same frame, its parts timed into `t`. Under callgrind started with
  // --collect-atstart=no, only these frames are counted (the player's moves left out).
  void timed_frame(PartTimes& t);
  void run_to(long frame);  // runs frames until `frame` is the last one run
  long frames_run() const { return frames_; }
  // Whether the game is where the recorded stretch should be: in fever over a full tower.
  bool busy();

  app::Runtime& runtime() { return rt_; }
  eng::World& world() { return rt_.world(); }

 private:
  app::Options opts_;
  eng::VirtualClock clock_;
  eng::Input input_;
  app::Runtime rt_;
  app::Autoplayer bot_;
  std::vector<float> audio_;
  long frames_ = 0;
};

}  // namespace bench

// run_start.hpp -- a run's session (run.hpp) set up again as its header says it began, for a
// replay (replay.hpp) and for a watched run (watch.hpp) alike, so that what a player watches
// plays as the run verified: the game's options, a folder of its own holding the save its
// stage build reads, the build's seed and the restart disc it was made under, what was held
// as it began, and its events handed out frame by frame.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "app/options.hpp"
#include "app/run.hpp"

namespace eng {
class Input;
class World;
}  // namespace eng

namespace app {

// The headless game a run's header describes (its display, boot and services).
Options run_options(const Run& run);

// A temporary folder for a run's game, holding the save its stage build reads its settings
// from; removed, with whatever the game wrote there, when this goes.
class PlayFolder {
 public:
  explicit PlayFolder(const RunSettings& settings);
  ~PlayFolder();
  PlayFolder(const PlayFolder&) = delete;
  PlayFolder& operator=(const PlayFolder&) = delete;
  // Empty when the folder or its save could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Before the game's stage build (Runtime::start): the build's seed, and the restart disc it
// is made under.
void prepare_build(eng::World& w, const Run& run);
// Just after it: what was held as the session began is held, not pressed, in its first frame.
void hold_as_begun(eng::Input& in, const eng::World& w, const Run& run);

// The run's events, frame by frame from the build's first.
class RunEvents {
 public:
  explicit RunEvents(const Run& run) : run_(run) {}
  // Hands every event of the next frame to `apply`, in the run's order.
  void next_frame(const std::function<void(const ScriptEvent&)>& apply);
  // The frames handed out so far.
  long frame() const { return frame_; }

 private:
  const Run& run_;
  long frame_ = 0;
  std::size_t next_ = 0;  // the run's next event
};

}  // namespace app

// run_recorder.hpp -- the loop's recording of every session as a run (run.hpp): at each stage
// build it notes what the build started from; then every event the game is given, by the
// frame that samples it, until the session's results screen completes the run or another
// build abandons it. Costs a few small appends a frame.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/run.hpp"
#include "engine/input.hpp"

namespace eng {
class World;
}

namespace app {

// The figures of the session on the stage, `frames` after its build, once its results screen
// shows (the recording and the replay end a run alike).
std::optional<RunFigures> results_figures(const eng::World& w, long frames);

class RunRecorder {
 public:
  // The next build's run is marked with this ticket and challenge (see Loop).
  void mark_next(std::string ticket, std::string challenge);
  // A stage build was just made (at the start, or at the end of the frame that ran last).
  void begin(const eng::World& w, const eng::Input& in);
  int build() const { return build_; }

  // What the game's input was given, keyed by the world's frame that samples it.
  void key(long frame, int code, bool down);
  void pointer(long frame, int id, double x, double y, eng::InputListener::Phase phase);
  // The player was lost (Loop::leave): what was held is let go of.
  void away(long frame);

  // After each frame: the run, complete, on the frame its results screen first shows.
  std::optional<Run> after_frame(const eng::World& w);

 private:
  void add(ScriptEvent e);

  Run run_;
  std::string next_ticket_, next_challenge_;
  long base_ = 0;          // the world's frame before the build's first
  int build_ = -1;
  bool open_ = false;      // a session under way: its events are kept
  std::vector<int> down_;  // pointers down, as heard: the moves of others change nothing
};

}  // namespace app

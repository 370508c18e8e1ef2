// watch.hpp -- a run (run.hpp) watched in the game, as the loop plays it (Loop::watch): a copy
// of the run, the game its header describes and the folder that game plays in (made as a
// replay's is, so that the player's own files are neither read nor written), the run's events
// frame by frame, and its end: a moment on its results screen (or after its last frame).
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/options.hpp"
#include "app/run.hpp"
#include "app/run_start.hpp"

namespace eng {
class World;
}

namespace app {

class Watch {
 public:
  // How long the run's results screen stays before the watch is over.
  static constexpr long kLingerFrames = 4 * 60;

  // A watch of `run`, its game headless or not as the player's is. Check ok().
  Watch(const Run& run, bool headless);
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
  // False, with a one-line why(), for a run of another build or a folder that cannot be made.
  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }

  const Run& run() const { return run_; }
  // The game the run's header describes (it must outlive the game made from it), and the
  // folder it plays in.
  const Options& options() const { return options_; }
  const std::string& folder() const { return folder_->path(); }

  // Before each frame: the run's events for it.
  void next_frame(const std::function<void(const ScriptEvent&)>& apply) { events_.next_frame(apply); }
  // After each frame: true once the watch is over.
  bool after_frame(const eng::World& w);

 private:
  Run run_;
  Options options_;
  std::optional<PlayFolder> folder_;
  RunEvents events_{run_};
  long linger_ = -1;  // frames left on the results screen; -1 until it shows
  std::string why_;
};

}  // namespace app

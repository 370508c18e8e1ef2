// replay.hpp -- a session's run (run.hpp) played again with this build's game core, headless:
// every draw handler runs (some change the game) but nothing is drawn to pixels, and the
// sounds move on without being mixed. It confirms the figures the run claims to the unit, or
// says why the run is refused. What `yatai-services verify` and the server's workers run.
//
// The game core is one per process: its globals (game::g, game::setup), the save's store and
// the file calls belong to the process. A process replays one run at a time and runs no game
// beside it (a server replays in worker processes); a replay points the save at a folder of
// its own, removed afterwards, and writes its files there without syncing them.
#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.hpp"

namespace eng {
class World;
}

namespace app {

// A run's session, played again frame by frame from the start its header describes.
class Replay {
 public:
  // From the game's data in `data_dir` (empty: beside the program, or installed). Check ok().
  Replay(const Run& run, const std::string& data_dir);
  ~Replay();
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  // False when the replay could not be set up (its folder), with why().
  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  // Plays the next frame with the run's events for it; false once the run's frames are over.
  bool step();
  long frame() const;
  eng::World& world();

 private:
  struct Parts;
  const Run& run_;
  std::unique_ptr<Parts> parts_;
  std::string why_;
};

struct Verdict {
  bool verified = false;
  RunFigures figures;  // what the replay gave, when it got that far
  std::string reason;  // why it is refused: one line
};

// Replays the run and compares. Verified when the replay reaches the results screen on the
// claimed frame with the claimed figures; refused for another build, a session that never
// gets there, or a figure that differs (named, with both values).
Verdict replay_run(const Run& run, const std::string& data_dir = {});
// Reads and replays a run's text.
Verdict verify_run(std::string_view text, const std::string& data_dir = {});

// Verifies run files, as `yatai-services verify FILE...`: one line on `out` for each (its
// figures, or why it is refused), and on `err` for one that cannot be read. Returns 0 only
// when every file verifies, 1 otherwise.
int verify_files(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                 const std::string& data_dir = {});

}  // namespace app

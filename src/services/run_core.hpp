// run_core.hpp -- the game core as the server sees it: what a session's run says of itself
// (read in the server, with hard bounds), its replay (only ever in a worker process of its
// own: the core's globals are one per process), the build it replays, and the operators'
// check of run files.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace svc {

// What a run claims and carries, before it is replayed.
struct RunFacts {
  std::string build;  // the game core's build id
  std::uint64_t seed = 0;
  std::string ticket;     // empty for an offline session
  std::string challenge;  // the day (YYYY-MM-DD) of the daily challenge it was played for, or empty
  std::int64_t frames = 0;
  std::int64_t points = 0;
  // The same for two copies of one session whatever their tickets: a hash of the rest.
  std::string key;
};

// Why a run is refused before any replay: the figures it claims cannot be read.
enum class RunFault { Malformed, TooLong };
struct RunRefusal {
  RunFault fault = RunFault::Malformed;
  std::string reason;
};

std::variant<RunFacts, RunRefusal> read_run(std::string_view text);

// A replay's outcome. `Failed` is the server's trouble, not the run's: it is tried again.
struct RunVerdict {
  enum class Kind { Verified, Refused, Failed } kind = Kind::Failed;
  std::string code;    // a refusal's kind (docs/SERVICES.md): figures, malformed, too-long, old-build, too-slow
  std::string reason;  // one line: which figure differs, or what went wrong
};

// Replays the run with this process's game core, with the game's data from `data_dir`. A
// process calls it once: the worker started for that run.
RunVerdict replay_run(std::string_view text, const std::string& data_dir);

// The build whose runs this program replays.
const std::string& core_build();

// Where the game's data is when no --data-dir is given: beside the program, or installed.
std::string default_core_data_dir();

// `yatai-services verify FILE...`: one line on `out` for each file (its figures, or why it is
// refused), on `err` for one that cannot be read; 0 only when every one verifies.
int verify_files(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                 const std::string& data_dir);

}  // namespace svc

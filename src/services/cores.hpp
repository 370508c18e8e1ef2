// cores.hpp -- the game cores whose runs this server replays: its own build's (this very
// program, started again as a worker), and those of other builds given with --core (an earlier
// release's yatai-services, kept with its game data beside it), so that the players of a game
// not yet updated still rank. Each is known by the build id it says in `--version`.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace svc {

struct Core {
  std::string build;
  std::vector<std::string> command;  // the worker: a program and its arguments, the run on its input
};

class Cores {
 public:
  // This build's core, its worker reading the game's data from `data_dir`.
  explicit Cores(const std::string& data_dir);

  // Another build's yatai-services program: asks it for its build. False, with `error`, when
  // it does not say one, or says this server's own or one already known.
  bool add(const std::string& program, std::string& error);

  // The core of a build, or nothing when this server has none.
  const Core* find(std::string_view build) const;
  // This build's own.
  const Core& own() const { return cores_.front(); }
  // Every build replayed here, this one first.
  std::vector<std::string> builds() const;

 private:
  std::vector<Core> cores_;
};

// The game build a `yatai-services --version` line names ("yatai-services 1.0.0 (game build
// 0123456789abcdef)"), or empty.
std::string build_of_version(std::string_view line);

}  // namespace svc

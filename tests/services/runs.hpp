// runs.hpp -- session runs for the server's tests, played by the game itself (the headless
// game's built-in player, one session a seed) and kept in the build folder for this build of
// the game core, so that the test programs record each only once; and edited as a cheat would
// edit one (a figure, an input line, the seed).
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "services/run_core.hpp"
#include "temp_dir.hpp"

namespace test {

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The built-in player's session seeded `seed` (the first of a launch straight into play, its
// tutorials done), about 1,700 frames that end with its results screen; kept for the next
// test unless asked not to (a seed no other test plays).
inline std::string recorded_run(std::uint64_t seed, bool keep = true) {
  namespace fs = std::filesystem;
  const fs::path kept = fs::path(YATAI_BUILD_DIR) / "test-runs" / svc::core_build() / (std::to_string(seed) + ".txt");
  if (fs::exists(kept)) return read_text(kept.string());
  TempDir dir;
  std::ofstream(dir.file("guardar.ini")) << "[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n";
  // The first stage build takes the seed given plus one.
  const std::string command = std::string(YATAI_BIN) + " --headless --autoplay --start play --give-up 500 " +
                              "--frames 2400 --seed " + std::to_string(seed - 1) + " --save-dir " + dir.path +
                              " --runs " + dir.file("runs") + " >/dev/null";
  if (std::system(command.c_str()) != 0) return "";
  const std::string run = read_text(dir.file("runs/run-0001.txt"));
  if (!keep) return run;
  // Test programs running at once may record the same run: each writes its own, and the
  // rename of the last one stands.
  std::error_code ec;
  fs::create_directories(kept.parent_path(), ec);
  const std::string part = kept.string() + "." + std::to_string(::getpid());
  std::ofstream(part, std::ios::binary) << run;
  fs::rename(part, kept, ec);
  return run;
}

// The number a header or figures line holds ("# points 12" for "points").
inline std::string line_of(const std::string& run, const std::string& key) {
  const auto at = run.find("\n# " + key + " ");
  if (at == std::string::npos) return "";
  const auto start = at + 4 + key.size();
  return run.substr(start, run.find('\n', start) - start);
}

// The run with the line of `key` saying `value` instead.
inline std::string with_line(std::string run, const std::string& key, const std::string& value) {
  const auto at = run.find("\n# " + key + " ");
  if (at == std::string::npos) return run;
  const auto start = at + 4 + key.size();
  return run.replace(start, run.find('\n', start) - start, value);
}

// The run with a header line added after its build's (a ticket, a challenge).
inline std::string with_header(std::string run, const std::string& key, const std::string& value) {
  const auto build = run.find("\n# build ");
  return run.insert(run.find('\n', build + 1) + 1, "# " + key + " " + value + "\n");
}

// The run with its second press of the button and what followed it left out, as an edit of
// its input lines would.
inline std::string with_input_edited(std::string run) {
  std::size_t at = run.find(" down\n");
  at = run.find(" down\n", at + 1);
  const std::size_t start = run.rfind('\n', at) + 1;
  const std::size_t next = run.find('\n', run.find('\n', at + 1) + 1);
  return run.erase(start, next + 1 - start);
}

// The points a run claims (1 when it cannot say, so that a post of it is still a post).
inline std::int64_t points_of(const std::string& run) {
  const std::string points = line_of(run, "points");
  return points.empty() || points.find_first_not_of("0123456789") != std::string::npos ? 1 : std::stoll(points);
}

}  // namespace test

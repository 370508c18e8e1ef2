// runs.hpp -- session runs for the server's tests: made with the points a test wants, and
// edited as a cheat would edit one (a figure, an input line, the seed, a ticket added).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "services/run_core.hpp"

namespace test {

// A run of the stand-in core that replays to `points` (at least 1), of the session seeded
// `seed`: each down scores its frame modulo 97, plus one.
inline std::string run_for(std::uint64_t seed, std::int64_t points, const std::string& ticket = "",
                           const std::string& challenge = "") {
  std::string events;
  std::int64_t last = 0;
  const auto down = [&](std::int64_t frame) {
    events += std::to_string(frame) + " down\n" + std::to_string(frame + 1) + " up\n";
    last = frame + 1;
  };
  const std::int64_t full = points / 97, left = points % 97;
  for (std::int64_t i = 0; i < full; ++i) down(97 * i + 96);  // 97 points each
  if (left >= 2) down(97 * full + left - 1);
  if (left == 1) down(97 * (full + 1));
  std::string text = "# yatai-crane run 1\n# build " + svc::core_build() + "\n# seed " + std::to_string(seed) +
                     "\n# display 1080x1920\n";
  if (!ticket.empty()) text += "# ticket " + ticket + "\n";
  if (!challenge.empty()) text += "# challenge " + challenge + "\n";
  return text + events + "# frames " + std::to_string(last + 10) + "\n# points " + std::to_string(points) +
         "\n# pieces 0\n# perfect 0\n# orders 0\n# end\n";
}

// The number a header or figures line holds ("# points 120" for "points").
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

// The run with its first input line moved a frame later, as a hand edit would.
inline std::string with_input_edited(std::string run) {
  for (std::size_t at = run.find('\n'); at != std::string::npos; at = run.find('\n', at + 1)) {
    if (at + 1 < run.size() && run[at + 1] >= '1' && run[at + 1] <= '9') {
      const auto space = run.find(' ', at + 1);
      const long frame = std::stol(run.substr(at + 1, space - at - 1));
      return run.replace(at + 1, space - at - 1, std::to_string(frame + 1));
    }
  }
  return run;
}

inline std::int64_t points_of(const std::string& run) {
  const auto facts = svc::read_run(run);
  return std::holds_alternative<svc::RunFacts>(facts) ? std::get<svc::RunFacts>(facts).points : 0;
}

}  // namespace test

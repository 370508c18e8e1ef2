// golden_run.hpp -- the golden recording (tests/golden/run.txt, a session of the built-in
// player) replayed in a headless session of its own, and the stable hash its frames' states are
// held to (tests/golden/run.hash).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "app/input_script.hpp"
#include "scenario.hpp"

namespace test {

inline const std::string kGoldenRun = std::string(YATAI_SOURCE_DIR) + "/tests/golden/run.txt";
inline const std::string kGoldenHash = std::string(YATAI_SOURCE_DIR) + "/tests/golden/run.hash";

// FNV-1a, 64 bits, over every text it is given: the same for the same texts on every machine
// and build.
class StableHash {
 public:
  void add(const std::string& text) {
    for (unsigned char c : text) {
      h_ ^= c;
      h_ *= 1099511628211ull;
    }
  }
  std::string hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
    return buf;
  }

 private:
  std::uint64_t h_ = 14695981039346656037ull;
};

// The committed hash.
inline std::string golden_hash() {
  std::ifstream in(kGoldenHash);
  std::string expected;
  in >> expected;
  return expected;
}

// Replays the recording from a save whose player has done both tutorials (`prepare` may add
// files to its folder first), calling `each` after every frame.
inline void replay_golden(const std::function<void(const TempDir&)>& prepare,
                          const std::function<void(app::Session&)>& each) {
  app::ScriptReader script;
  std::string error;
  ASSERT_TRUE(script.open(kGoldenRun, error)) << error;
  const app::ScriptHeader& h = script.header();
  ASSERT_TRUE(h.seed && h.display_w && h.display_h && h.start_play && h.frames);
  TempDir save;
  save_with_tutorials_done(save.path);
  if (prepare) prepare(save);
  app::Options o = scenario_options(save.path, *h.start_play);
  o.seed = h.seed;
  o.display_w = *h.display_w;
  o.display_h = *h.display_h;
  o.lang = h.lang;
  app::Session s(o);
  for (long f = 1; f <= *h.frames; ++f) {
    ASSERT_TRUE(script.events_at(f, [&](const app::ScriptEvent& e) { s.apply(e); }, error)) << error;
    s.frame();
    each(s);
  }
}

}  // namespace test

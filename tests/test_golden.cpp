// The golden run: a recorded session of the built-in player through play, an order, a fever and
// the results screen into the next session, replayed from its input alone. The states of all its
// frames must hash to the committed value, so that any change in how the game plays shows at
// once, even one that the end of the run has forgotten.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/dump.hpp"
#include "app/input_script.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/results/resultados.hpp"
#include "scenario.hpp"

namespace {

const std::string kRun = std::string(YATAI_SOURCE_DIR) + "/tests/golden/run.txt";
const std::string kHash = std::string(YATAI_SOURCE_DIR) + "/tests/golden/run.hash";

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

TEST(Golden, RecordedRunEndsInTheCommittedState) {
  app::ScriptReader script;
  std::string error;
  ASSERT_TRUE(script.open(kRun, error)) << error;
  const app::ScriptHeader& h = script.header();
  ASSERT_TRUE(h.seed && h.display_w && h.display_h && h.start_play && h.frames);

  // The run starts from a player who has done both tutorials.
  test::TempDir save;
  test::save_with_tutorials_done(save.path);
  app::Options o = test::scenario_options(save.path, *h.start_play);
  o.seed = h.seed;
  o.display_w = *h.display_w;
  o.display_h = *h.display_h;
  o.lang = h.lang;
  app::Session s(o);

  bool fever = false, order = false, results = false, next_session = false;
  StableHash states;
  for (long f = 1; f <= *h.frames; ++f) {
    ASSERT_TRUE(script.events_at(f, [&](const app::ScriptEvent& e) { s.apply(e); }, error)) << error;
    s.frame();
    states.add(app::dump_frame(s.world(), s.sounds(), {"sushi", "fantasma"}));
    const auto* c = s.world().find<game::constructor>();
    const auto* claw = s.world().find<game::gancho2>();
    fever = fever || (claw && claw->gancho == game::ClawState::Fever);
    order = order || (c && c->cuentacomandas > 0);
    next_session = next_session || (results && c && c->inicio == game::StagePhase::Play);
    results = results || s.world().exists<game::resultados>();
  }
  EXPECT_TRUE(fever && order && results && next_session)
      << "The golden recording no longer plays through a fever (" << fever << "), a finished order ("
      << order << "), the results screen (" << results << ") and into the next session ("
      << next_session << "): record it again with scripts/golden.sh --record";

  const std::string hash = states.hex();
  if (std::getenv("YATAI_GOLDEN_UPDATE")) {
    std::ofstream(kHash, std::ios::trunc) << hash << "\n";
    return;
  }
  std::ifstream in(kHash);
  std::string expected;
  in >> expected;
  EXPECT_EQ(hash, expected)
      << "The golden run passes through other states: play has changed. If the change is meant, write "
         "the new hash with scripts/golden.sh and say why in the same commit.";
}

}  // namespace

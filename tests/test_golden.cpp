// The golden run: a recorded session of the built-in player through play, an order, a fever and
// the results screen into the next session, replayed from its input alone. The states of all its
// frames must hash to the committed value, so that any change in how the game plays shows at
// once, even one that the end of the run has forgotten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/dump.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/results/resultados.hpp"
#include "golden_run.hpp"

namespace {

TEST(Golden, RecordedRunEndsInTheCommittedState) {
  bool fever = false, order = false, results = false, next_session = false;
  test::StableHash states;
  test::replay_golden(nullptr, [&](app::Session& s) {
    states.add(app::dump_frame(s.world(), s.sounds(), {"sushi", "fantasma"}));
    const auto* c = s.world().find<game::constructor>();
    const auto* claw = s.world().find<game::gancho2>();
    fever = fever || (claw && claw->gancho == game::ClawState::Fever);
    order = order || (c && c->cuentacomandas > 0);
    next_session = next_session || (results && c && c->inicio == game::StagePhase::Play);
    results = results || s.world().exists<game::resultados>();
  });
  EXPECT_TRUE(fever && order && results && next_session)
      << "The golden recording no longer plays through a fever (" << fever << "), a finished order ("
      << order << "), the results screen (" << results << ") and into the next session ("
      << next_session << "): record it again with scripts/golden.sh --record";

  const std::string hash = states.hex();
  if (std::getenv("YATAI_GOLDEN_UPDATE")) {
    std::ofstream(test::kGoldenHash, std::ios::trunc) << hash << "\n";
    return;
  }
  EXPECT_EQ(hash, test::golden_hash())
      << "The golden run passes through other states: play has changed. If the change is meant, write "
         "the new hash with scripts/golden.sh and say why in the same commit.";
}

}  // namespace

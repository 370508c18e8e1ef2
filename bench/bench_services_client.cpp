// bench_services_client.cpp -- what the game services cost the game's frame: the client's
// turn with nothing to do and with a board's answer to read (25 entries and the player's
// neighbours), and a whole frame of the game with the leaderboards screen drawn over it
// against one without.
#include <benchmark/benchmark.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "app/headless.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"
#include "platform/services/remote_services.hpp"
#include "scenario.hpp"

namespace {

using nlohmann::json;

// Answers whatever is asked with the same board at once.
class BoardTransport final : public eng::Transport {
 public:
  explicit BoardTransport(std::string board) : board_(std::move(board)) {}
  void send(std::uint64_t id, eng::HttpRequest) override { due_.push_back({id, {200, board_, 0}}); }
  std::vector<std::pair<std::uint64_t, eng::HttpAnswer>> answers() override { return std::exchange(due_, {}); }

 private:
  std::string board_;
  std::vector<std::pair<std::uint64_t, eng::HttpAnswer>> due_;
};

std::string a_board() {
  json entries = json::array();
  for (int i = 1; i <= 25; ++i) {
    entries.push_back({{"rank", i}, {"player", std::to_string(100 + i)}, {"name", "Chef " + std::to_string(i)},
                       {"value", 1000 - i}, {"posted_at", "2027-01-04T20:29:47.123Z"}, {"verified", true}});
  }
  return json{{"board", "high-score"}, {"period", "all"}, {"ranked", 25000}, {"next_reset", nullptr},
              {"entries", entries}}.dump();
}

const eng::ServerAddress kServer{"http", "127.0.0.1", 8180, ""};

void BM_ClientTurnIdle(benchmark::State& state) {
  test::TempDir dir;
  eng::RemoteServices c(kServer, dir.path, std::make_unique<BoardTransport>("{}"));
  for (auto _ : state) c.step();
}
BENCHMARK(BM_ClientTurnIdle);

// Each turn asks for a board, and the next reads its answer.
void BM_ClientTurnReadingABoard(benchmark::State& state) {
  test::TempDir dir;
  eng::RemoteServices c(kServer, dir.path, std::make_unique<BoardTransport>(a_board()));
  for (auto _ : state) {
    c.refresh_board("board_points", eng::GameServices::Period::All);
    c.step();
  }
  c.step();  // the last answer
  if (c.board("board_points", eng::GameServices::Period::All).top.size() != 25) state.SkipWithError("no board read");
}
BENCHMARK(BM_ClientTurnReadingABoard);

// A frame of the title with (1) or without (0) the local leaderboards screen over it.
void BM_FrameUnderTheLeaderboards(benchmark::State& state) {
  test::Scenario s(false);
  s.run(30);
  if (state.range(0) == 1) {
    game::setup.services->show_leaderboards();
    s.run(2);
  }
  for (auto _ : state) s.run(1);
}
BENCHMARK(BM_FrameUnderTheLeaderboards)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// bench_replay.cpp -- what a server pays to verify a score: the replay of one long session's
// run (the built-in player's, about 30,000 frames from its play-again disc to its results
// screen) with the game core, headless, drawing nothing to pixels and mixing no sound. The
// run is recorded once, beforehand; each iteration replays it whole, from a fresh game.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "app/headless.hpp"
#include "app/replay.hpp"
#include "busy_play.hpp"

namespace {

// The built-in player's session that gives up after this many frames of play.
constexpr long kGiveUp = 28'000;

const app::Run& long_run() {
  static const app::Run run = [] {
    app::Options o = bench::play_options();
    o.give_up = kGiveUp;
    app::Session s(o);
    std::optional<app::Run> recorded;
    s.loop().on_run([&](const app::Run& r) { recorded = r; });
    for (long f = 0; f < 2 * kGiveUp && !recorded; ++f) s.frame();
    return recorded.value_or(app::Run{});
  }();
  return run;
}

void BM_ReplayRun(benchmark::State& state) {
  const app::Run& run = long_run();
  if (run.figures.frames == 0) {
    state.SkipWithError("the built-in player's session never reached its results screen");
    return;
  }
  app::replay_run(run, YATAI_BUILD_DIR);  // the process's assets are made once, before
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const app::Verdict v = app::replay_run(run, YATAI_BUILD_DIR);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!v.verified) {
      state.SkipWithError(v.reason.c_str());
      return;
    }
  }
  const double frames = static_cast<double>(run.figures.frames);
  state.counters["frames"] = frames;
  state.counters["us_per_frame"] = seconds / (frames * static_cast<double>(state.iterations())) * 1e6;
  state.counters["run_bytes"] = static_cast<double>(app::format_run(run).size());
}
BENCHMARK(BM_ReplayRun)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

}  // namespace

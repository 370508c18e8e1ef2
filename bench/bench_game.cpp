// bench_game.cpp -- the whole game on the recorded stretch of busy play (busy_play.hpp): one
// frame split into the game's steps, the display list's recording and the audio's mixing; the
// software render of one of its frames at a phone's two surface sizes; and the peak memory of
// the program over a long session.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "busy_play.hpp"
#include "engine/canvas.hpp"
#include "engine/world.hpp"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define YATAI_INSTRUMENT_START() CALLGRIND_START_INSTRUMENTATION
#define YATAI_INSTRUMENT_STOP() CALLGRIND_STOP_INSTRUMENTATION
#else
#define YATAI_INSTRUMENT_START() (void)0
#define YATAI_INSTRUMENT_STOP() (void)0
#endif

extern char** environ;

namespace {

// Each iteration is the stretch's next frame, so one repetition plays the stretch through;
// its pictures are painted beforehand, as in a long session.
void BM_BusyFrame(benchmark::State& state) {
  static bool painted = false;
  if (!painted) {
    bench::Game warm(bench::play_options());
    warm.run_to(bench::kBusyFrom + bench::kBusyFrames);
    painted = true;
  }
  bench::Game g(bench::play_options());
  g.run_to(bench::kBusyFrom);
  if (!g.busy()) {
    state.SkipWithError("the recorded stretch is no longer busy play");
    return;
  }
  bench::PartTimes t;
  double commands = 0;
  // Under callgrind the stretch alone is instrumented (bench/callgrind.sh): the play up to it
  // runs at a fraction of the cost.
  YATAI_INSTRUMENT_START();
  for (auto _ : state) {
    g.timed_frame(t);
    commands += static_cast<double>(g.runtime().canvas().frame().size());
  }
  YATAI_INSTRUMENT_STOP();
  if (!g.busy()) state.SkipWithError("the recorded stretch ends before the fever does");
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_us"] = (t.steps + t.record + t.mix) / n * 1e6;
  state.counters["steps_us"] = t.steps / n * 1e6;
  state.counters["record_us"] = t.record / n * 1e6;
  state.counters["mix_us"] = t.mix / n * 1e6;
  state.counters["commands"] = commands / n;
  state.counters["record_ns_per_cmd"] = t.record / commands * 1e9;
}
BENCHMARK(BM_BusyFrame)
    ->Iterations(bench::kBusyFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The software render of the stretch's middle frame (the cannon firing over the full tower).
void BM_RenderBusyFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  bench::Game g(bench::play_options(w, w * 16 / 9));
  g.run_to(bench::kBusyFrom + bench::kBusyFrames / 2);
  if (!g.busy()) {
    state.SkipWithError("the recorded stretch is no longer busy play");
    return;
  }
  g.runtime().canvas().render_last_frame();  // its pictures painted
  for (auto _ : state) benchmark::DoNotOptimize(g.runtime().canvas().render_last_frame().w);
  state.counters["commands"] = static_cast<double>(g.runtime().canvas().frame().size());
}
BENCHMARK(BM_RenderBusyFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

// The program's peak resident memory (its own, read from /proc while it runs: a spawned
// child's ru_maxrss also counts the spawning process) over a whole session of the recorded run
// (until the results screen and on) and right after its first frame.
double peak_mb_of(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

void BM_PeakMemory(benchmark::State& state) {
  const std::string frames = std::to_string(state.range(0));
  double peak_mb = 0;
  for (auto _ : state) {
    const app::Options o = bench::play_options();
    std::vector<std::string> args = {YATAI_BIN, "--headless", "--autoplay", "--start", "play",
                                     "--seed", std::to_string(bench::kSeed), "--frames", frames,
                                     "--save-dir", o.save_dir, "--data-dir", o.data_dir};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, YATAI_BIN, nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("the game did not start");
      return;
    }
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      peak_mb = std::max(peak_mb, peak_mb_of(pid));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game did not run");
      return;
    }
  }
  state.counters["peak_MB"] = peak_mb;
}
BENCHMARK(BM_PeakMemory)->Arg(1)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

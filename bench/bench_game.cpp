// Benchmarks of the whole game: start-up to the first presented frame (art, fonts and sounds
// included), one simulated frame of the booted stage, and peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "app/headless.hpp"
#include "app/runtime.hpp"
#include "art/fonts.hpp"
#include "art/sounds.hpp"
#include "art/sprites.hpp"

namespace {

app::Options bench_options(bool play) {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "yatai-bench-XXXXXX").string();
    return std::string(mkdtemp(pattern.data()));
  }();
  app::Options o;
  o.headless = true;
  o.seed = 7;
  o.save_dir = dir;
  o.data_dir = YATAI_BUILD_DIR;
  o.start_play = play;
  return o;
}

double peak_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

// Painting, baking and rendering every asset, as a launch does before its first frame.
void BM_StartupAssets(benchmark::State& state) {
  for (auto _ : state) {
    eng::SpriteBank sprites;
    eng::FontBank fonts;
    eng::Mixer mixer;
    art::build_sprites(sprites);
    art::bake_fonts(fonts, YATAI_BUILD_DIR);
    art::build_sounds(mixer);
    benchmark::DoNotOptimize(sprites.size());
  }
  state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_StartupAssets)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the assets to the first presented frame: the stage build and one frame, rendered.
void BM_FirstFrame(benchmark::State& state) {
  const app::Options o = bench_options(false);
  for (auto _ : state) {
    app::Session s(o);
    s.frame();
    benchmark::DoNotOptimize(s.canvas().render_last_frame().w);
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond);

// One simulated frame of a stage in play (no rendering).
void BM_SimulatedFrame(benchmark::State& state) {
  app::Session s(bench_options(true));
  for (int i = 0; i < 120; ++i) s.frame();
  for (auto _ : state) s.frame();
  state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_SimulatedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

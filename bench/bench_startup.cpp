// bench_startup.cpp -- the launch, phase by phase, each from nothing made: the sounds'
// synthesis, the fonts' baking, the sprite table, the first frame of the title with the
// painting of its pictures, that frame's software render, and all of it in the launch's own
// order up to the first frame ready to present.
#include <benchmark/benchmark.h>

#include <memory>

#include "art/fonts.hpp"
#include "art/sounds.hpp"
#include "art/sprites.hpp"
#include "busy_play.hpp"
#include "engine/canvas.hpp"
#include "engine/world.hpp"

namespace {

// A normal launch onto the title, by a player who has done the tutorials.
app::Options title_options() {
  app::Options o = bench::play_options();
  o.start_play = false;
  o.autoplay = false;
  return o;
}

void BM_StartupSounds(benchmark::State& state) {
  for (auto _ : state) {
    eng::Mixer mixer;
    art::build_sounds(mixer);
    benchmark::DoNotOptimize(mixer.find("snd_tema3"));
  }
}
BENCHMARK(BM_StartupSounds)->Unit(benchmark::kMillisecond);

void BM_StartupFonts(benchmark::State& state) {
  for (auto _ : state) {
    eng::FontBank fonts;
    art::bake_fonts(fonts, YATAI_BUILD_DIR);
    benchmark::DoNotOptimize(fonts.size());
  }
}
BENCHMARK(BM_StartupFonts)->Unit(benchmark::kMillisecond);

void BM_StartupSpriteTable(benchmark::State& state) {
  for (auto _ : state) {
    eng::SpriteBank sprites;
    art::build_sprites(sprites);
    benchmark::DoNotOptimize(sprites.size());
  }
}
BENCHMARK(BM_StartupSpriteTable)->Unit(benchmark::kMillisecond);

// The stage build and the first frame, painting the pictures it shows for the first time.
void BM_StartupFirstFrame(benchmark::State& state) {
  const app::Options o = title_options();
  for (auto _ : state) {
    state.PauseTiming();
    auto assets = std::make_unique<app::Assets>(o.data_dir);
    state.ResumeTiming();
    bench::Game g(o, *assets);
    g.frame();
    benchmark::DoNotOptimize(g.runtime().canvas().frame().size());
    state.PauseTiming();
    assets.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupFirstFrame)->Unit(benchmark::kMillisecond);

// The software render of that frame, its pictures already painted.
void BM_StartupRender(benchmark::State& state) {
  bench::Game g(title_options());
  g.frame();
  for (auto _ : state) benchmark::DoNotOptimize(g.runtime().canvas().render_last_frame().w);
}
BENCHMARK(BM_StartupRender)->Unit(benchmark::kMillisecond);

// Everything, as a launch does it, to the first frame rendered in software.
void BM_StartupToFirstFrame(benchmark::State& state) {
  const app::Options o = title_options();
  for (auto _ : state) {
    auto assets = std::make_unique<app::Assets>(o.data_dir);
    {
      bench::Game g(o, *assets);
      g.frame();
      benchmark::DoNotOptimize(g.runtime().canvas().render_last_frame().w);
    }
    state.PauseTiming();
    assets.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

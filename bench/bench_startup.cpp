// bench_startup.cpp -- the launch, phase by phase, each from nothing made: the sounds'
// synthesis (all of it on one thread, and in the background as the launch runs it), the
// fonts, the sprite table, the first frame of the title with the painting of its pictures,
// that frame's software render, and all of it in the launch's own order up to the first
// frame ready to present (its list recorded, every picture in it painted).
#include <benchmark/benchmark.h>

#include <memory>

#include "art/fonts.hpp"
#include "art/sound_maker.hpp"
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

// Until every sound is made by the launch's worker threads.
void BM_StartupSoundsInBackground(benchmark::State& state) {
  for (auto _ : state) {
    eng::Mixer mixer;
    art::SoundMaker maker(mixer, art::SoundMaker::default_threads());
    while (!maker.done()) maker.make_next();  // this thread lends a hand, as mix() would wait
  }
  state.counters["threads"] = art::SoundMaker::default_threads();
}
BENCHMARK(BM_StartupSoundsInBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// A game made from its assets to its first frame ready to present, painting the pictures it
// shows for the first time; the assets' making is counted only if `with_assets`.
void first_frame(benchmark::State& state, bool with_assets) {
  const app::Options o = title_options();
  for (auto _ : state) {
    if (!with_assets) state.PauseTiming();
    auto assets = std::make_unique<app::Assets>(o.data_dir);
    if (!with_assets) state.ResumeTiming();
    auto g = std::make_unique<bench::Game>(o, *assets);
    g->world().frame();
    benchmark::DoNotOptimize(g->runtime().canvas().frame().size());
    state.PauseTiming();
    g.reset();
    assets.reset();
    state.ResumeTiming();
  }
}

// The stage build and the first frame.
void BM_StartupFirstFrame(benchmark::State& state) { first_frame(state, false); }
BENCHMARK(BM_StartupFirstFrame)->Unit(benchmark::kMillisecond);

// The software render of that frame, its pictures already painted.
void BM_StartupRender(benchmark::State& state) {
  bench::Game g(title_options());
  g.frame();
  for (auto _ : state) benchmark::DoNotOptimize(g.runtime().canvas().render_last_frame().w);
}
BENCHMARK(BM_StartupRender)->Unit(benchmark::kMillisecond);

// Everything, as a launch does it, to the first frame ready to present: the window's renderer
// draws that list on the graphics card (the software render is the figure above).
void BM_StartupToFirstFrame(benchmark::State& state) { first_frame(state, true); }
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

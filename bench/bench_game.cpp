// Benchmarks of the whole game: start-up to the first presented frame (art, fonts and sounds
// included), one simulated frame of the booted stage, and peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/autoplay.hpp"
#include "app/headless.hpp"
#include "app/runtime.hpp"
#include "art/fonts.hpp"
#include "art/sounds.hpp"
#include "art/sprites.hpp"

namespace {

app::Options bench_options(bool play, int display_w = 1080, int display_h = 1920) {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "yatai-bench-XXXXXX").string();
    std::string d = mkdtemp(pattern.data());
    // A player who has done both tutorials.
    std::ofstream(d + "/guardar.ini") << "[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n";
    return d;
  }();
  app::Options o;
  o.headless = true;
  o.seed = 7;
  o.save_dir = dir;
  o.data_dir = YATAI_BUILD_DIR;
  o.start_play = play;
  o.autoplay = play;
  o.display_w = display_w;
  o.display_h = display_h;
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

// A session well into play: the built-in player has built a tower and the scenery, clouds
// and fog are all up.
app::Session& playing_session(int display_w, int display_h) {
  static std::unique_ptr<app::Session> s;
  static int w = 0, h = 0;
  if (!s || w != display_w || h != display_h) {
    s.reset();
    s = std::make_unique<app::Session>(bench_options(true, display_w, display_h));
    app::Autoplayer bot;
    for (int i = 0; i < 3000; ++i) {
      bot.play(s->world(), s->input());
      s->frame();
    }
    w = display_w;
    h = display_h;
  }
  return *s;
}

// One simulated frame of a stage in play (no rendering).
void BM_SimulatedFrame(benchmark::State& state) {
  app::Session& s = playing_session(1080, 1920);
  app::Autoplayer bot;
  for (auto _ : state) {
    bot.play(s.world(), s.input());
    s.frame();
  }
  state.counters["objects"] = static_cast<double>(s.world().all_of(eng::kind_id_for("fantasma")).size());
  state.counters["peak_MB"] = peak_mb();
}
BENCHMARK(BM_SimulatedFrame)->Unit(benchmark::kMicrosecond);

// The software render of the last frame of that session, at a phone's two surface sizes.
void BM_RenderPlayFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  app::Session& s = playing_session(w, w * 16 / 9);
  for (auto _ : state) benchmark::DoNotOptimize(s.canvas().render_last_frame().w);
  state.counters["commands"] = static_cast<double>(s.canvas().frame().size());
}
BENCHMARK(BM_RenderPlayFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

}  // namespace

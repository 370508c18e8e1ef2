// bench_raster.cpp -- the software renderer on a play-like frame (nine sky bands, the sun,
// sixty turned sprites and a forty-piece tower) at the phone's two surface sizes, on the
// title's fog (fifteen soft puffs blown up across the whole surface) and on lines of small
// glyphs; then the game's own frames: a recorded busy frame of play beside a fixed software
// renderer's sprite frame measured in the same process, the worst frame of a long autoplayed
// session, and the memory that session keeps.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "app/autoplay.hpp"
#include "app/headless.hpp"
#include "app/runtime.hpp"
#include "busy_play.hpp"
#include "engine/canvas.hpp"
#include "engine/random.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "scenario.hpp"

#if YATAI_BENCH_SDL
#include <SDL.h>
#endif
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define YATAI_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define YATAI_TOGGLE_COLLECT()
#endif

extern char** environ;

namespace {

// A soft-edged rounded block, 25 x 15 units at 4 texels per unit, like a sushi piece.
eng::Sprite piece_sprite() {
  eng::Sprite s;
  s.name = "piece";
  s.w = 25;
  s.h = 15;
  s.origin_x = 12.5;
  s.origin_y = 15;
  auto p = std::make_shared<eng::Pixmap>(100, 60);
  for (int y = 0; y < p->h; ++y)
    for (int x = 0; x < p->w; ++x) {
      const double dx = std::max(std::abs(x + 0.5 - 50) - 38, 0.0);
      const double dy = std::max(std::abs(y + 0.5 - 30) - 18, 0.0);
      const double a = std::clamp(12.5 - std::hypot(dx, dy), 0.0, 1.0);
      std::uint8_t* t = p->at(x, y);
      t[0] = static_cast<std::uint8_t>(240 * a);
      t[1] = static_cast<std::uint8_t>((120 + y) * a);
      t[2] = static_cast<std::uint8_t>(90 * a);
      t[3] = static_cast<std::uint8_t>(255 * a);
    }
  s.frames.push_back(p);
  return s;
}

void draw_play_frame(eng::Canvas& c, int spr, int w, int h) {
  static constexpr eng::Color kBands[9] = {{217, 212, 183}, {189, 203, 177}, {121, 173, 163},
                                           {134, 190, 170}, {238, 210, 181}, {239, 197, 168},
                                           {240, 177, 150}, {242, 157, 133}, {246, 132, 114}};
  c.begin_frame({45, 110, 270, 480}, w, h);
  for (int i = 0; i < 9; ++i)
    c.rect(45, 110 + i * 480.0 / 9, 315, 110 + (i + 1) * 480.0 / 9, kBands[i]);
  c.circle(180, 287, 84, {250, 90, 90});
  for (int i = 0; i < 60; ++i)
    c.sprite(spr, 0, 60 + (i % 6) * 22.5, 200 + (i / 6) * 37.0, 1, 1, i * 13.0);
  for (int i = 0; i < 40; ++i) c.sprite(spr, 0, 228 + (i % 3), 580 - i * 11.0, 1, 1, (i % 5) - 2.0);
  c.end_frame();
}

void BM_PlayFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = w * 16 / 9;
  eng::SpriteBank sprites;
  eng::FontBank fonts;
  const int spr = sprites.add(piece_sprite());
  eng::Canvas canvas(sprites, fonts);
  draw_play_frame(canvas, spr, w, h);
  eng::Pixmap surface(w, h);
  for (auto _ : state) {
    eng::rasterize(canvas.frame(), surface);
    benchmark::DoNotOptimize(surface.px.data());
  }
}
BENCHMARK(BM_PlayFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

// A white puff, opaque in the middle and fading smoothly to nothing at its rim.
eng::PixmapPtr puff_texture() {
  constexpr int kSize = 128;
  auto p = std::make_shared<eng::Pixmap>(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double r = std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0) / (kSize / 2.0);
      const double t = std::clamp((r - 0.3) / 0.6, 0.0, 1.0);
      const auto v = static_cast<std::uint8_t>(std::lround(255 * (1 - t * t * (3 - 2 * t))));
      std::uint8_t* px = p->at(x, y);
      px[0] = px[1] = px[2] = px[3] = v;
    }
  return p;
}

// Fifteen puffs, each turned at random and enlarged 8 to 28 times about a point of the surface.
eng::DisplayList fog_frame(int w, int h) {
  const eng::PixmapPtr tex = puff_texture();
  eng::Random rng;
  rng.seed(7);
  eng::DisplayList list;
  list.push_back(eng::ClearCmd{{120, 150, 190}, 1});
  for (int i = 0; i < 15; ++i) {
    const double k = rng.random_range(8, 28), a = rng.random(2 * std::numbers::pi);
    const double cx = rng.random(w), cy = rng.random(h);
    const double ca = k * std::cos(a), sa = k * std::sin(a);
    eng::QuadCmd q;
    q.src = tex;
    q.sw = tex->w;
    q.sh = tex->h;
    // The texture's centre lands on (cx, cy).
    q.m = {ca, sa, -sa, ca, cx - 64 * (ca - sa), cy - 64 * (sa + ca)};
    q.tint = {235, 240, 250};
    q.alpha = 0.35f;
    list.push_back(q);
  }
  return list;
}

void BM_FogFrame(benchmark::State& state) {
  const int w = 1080, h = 1920;
  const eng::DisplayList list = fog_frame(w, h);
  eng::Pixmap surface(w, h);
  for (auto _ : state) {
    eng::rasterize(list, surface);
    benchmark::DoNotOptimize(surface.px.data());
  }
}
BENCHMARK(BM_FogFrame)->Unit(benchmark::kMillisecond);

}  // namespace

// Forty lines of sixty glyphs, 12 x 16 texels from an atlas, at fractional positions and at
// the two sizes text is drawn: one texel a pixel, and enlarged one and a half times.
void BM_Text(benchmark::State& state) {
  auto atlas = std::make_shared<eng::Pixmap>(192, 16);
  for (int y = 0; y < atlas->h; ++y)
    for (int x = 0; x < atlas->w; ++x)
      if ((x * 7 + y * 3) % 5 < 3) std::fill_n(atlas->at(x, y), 4, 255);
  const double k = state.range(0) / 2.0;
  eng::DisplayList list;
  for (int line = 0; line < 40; ++line)
    for (int i = 0; i < 60; ++i) {
      eng::QuadCmd q;
      q.src = atlas;
      q.sx = 12 * (i % 16);
      q.sw = 12;
      q.sh = 16;
      q.m = {k, 0, 0, k, 10.3 + i * 13 * k, 20.6 + line * 18 * k};
      q.tint = {30, 30, 30};
      list.push_back(q);
    }
  eng::Pixmap surface(1080, 1920);
  for (auto _ : state) {
    eng::rasterize(list, surface);
    benchmark::DoNotOptimize(surface.px.data());
  }
}
BENCHMARK(BM_Text)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// --- the game's own frames ---

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// This thread's processor time, ms: unlike the wall clock, other processes on a busy machine
// do not count in it (a wait for another thread does not either).
double thread_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A fresh save folder of a player who has done both tutorials, removed with this. It lives in
// memory where the system has such a folder, so that a save's flush to the disk does not
// count in a frame.
struct SaveDir {
  std::string path;
  SaveDir() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "yatai-raster-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
    test::save_with_tutorials_done(path);
  }
  ~SaveDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

app::Options autoplay_options(const SaveDir& dir, int w, bool from_play) {
  app::Options o = bench::play_options_in(dir.path, w, w * 16 / 9);
  o.start_play = from_play;
  return o;
}

// The busy frame: the built-in player's run from the first stage (seed 7) at frame 1900, in
// a fever with a full tower, the belts, the scenery, the dragon, smoke and clouds up.
constexpr int kBusyFrame = 1900;

struct Recorded {
  eng::DisplayList list;
  int w = 0, h = 0;
  bool busy = false;  // the run still reaches a fever with a full tower there
};

const Recorded& busy_frame(int w) {
  static std::map<int, Recorded> made;
  Recorded& r = made[w];
  if (r.w == 0) {
    const SaveDir dir;
    app::Session s(autoplay_options(dir, w, true));
    app::Autoplayer bot;
    for (int f = 1; f <= kBusyFrame; ++f) {
      bot.play(s.world(), s.input());
      s.frame();
    }
    r.list = s.canvas().frame();
    r.w = s.canvas().surface_w();
    r.h = s.canvas().surface_h();
    const game::gancho2* claw = s.world().find<game::gancho2>();
    r.busy =
        claw && claw->sobre > 0 && s.world().all_of(eng::kind_of<game::fantasma>()).size() >= 20;
    // Drawn once, as the frames before it would have: what the renderer works out about a
    // picture the first time it draws it is then known.
    eng::Pixmap warm(r.w, r.h);
    eng::rasterize(r.list, warm);
  }
  return r;
}

// What Canvas::render_last_frame does, on a surface allocated once (not inlined, so that a
// profiler can count it alone).
[[gnu::noinline]] void render_busy_frame(const Recorded& r, eng::Pixmap& surface) {
  surface.clear(0, 0, 0, 255);
  eng::rasterize(r.list, surface);
}

#if YATAI_BENCH_SDL
// The anchor: a stock software renderer on a 540 x 960 surface, drawing 150 alpha-blended
// 100 x 64 sprites over a cleared surface.
class SdlAnchor {
 public:
  SdlAnchor() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) return;
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 100, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 100; ++x) {
        // A soft-edged rounded block, translucent towards its rim.
        const double dx = std::max(std::abs(x + 0.5 - 50) - 34, 0.0);
        const double dy = std::max(std::abs(y + 0.5 - 32) - 16, 0.0);
        const double a = std::clamp(16 - std::hypot(dx, dy), 0.0, 16.0) / 16;
        const auto px = static_cast<Uint32*>(pic->pixels) + y * pic->pitch / 4 + x;
        *px = SDL_MapRGBA(pic->format, 240, static_cast<Uint8>(100 + y * 2), 90,
                          static_cast<Uint8>(255 * a));
      }
    texture_ = SDL_CreateTextureFromSurface(renderer_, pic);
    SDL_FreeSurface(pic);
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    eng::Random rng;
    rng.seed(3);
    for (SDL_Rect& r : spots_)
      r = {static_cast<int>(rng.random(540 - 100)), static_cast<int>(rng.random(960 - 64)), 100, 64};
  }
  ~SdlAnchor() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool ok() const { return texture_ != nullptr; }
  void frame() {
    SDL_SetRenderDrawColor(renderer_, 20, 30, 40, 255);
    SDL_RenderClear(renderer_);
    for (const SDL_Rect& r : spots_) SDL_RenderCopy(renderer_, texture_, nullptr, &r);
    SDL_RenderFlush(renderer_);
    benchmark::DoNotOptimize(surface_->pixels);
  }
 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Rect spots_[150]{};
};

void BM_SdlAnchor(benchmark::State& state) {
  SdlAnchor anchor;
  if (!anchor.ok()) return state.SkipWithError("no software renderer");
  for (auto _ : state) anchor.frame();
}
BENCHMARK(BM_SdlAnchor)->Unit(benchmark::kMillisecond);
#endif

// A 32-bit FNV-1a hash of the pixels: a speed-up that keeps it draws the same picture.
std::uint32_t picture_hash(const eng::Pixmap& p) {
  std::uint32_t h = 2166136261u;
  for (const std::uint8_t b : p.px) h = (h ^ b) * 16777619u;
  return h;
}
std::string hex(std::uint32_t v) {
  char s[9];
  std::snprintf(s, sizeof s, "%08x", v);
  return s;
}

// The busy frame rendered in software; `x_anchor` is its median time over the anchor's, the
// two taken in turns (the anchor outside the timed part) so that both see the machine alike.
void BM_BusyFrame(benchmark::State& state) {
  const Recorded& r = busy_frame(static_cast<int>(state.range(0)));
  if (!r.busy) return state.SkipWithError("the recorded run no longer reaches a busy fever");
  eng::Pixmap surface(r.w, r.h);
  std::vector<double> t, a;
#if YATAI_BENCH_SDL
  SdlAnchor anchor;
#endif
  for (auto _ : state) {
    const auto t0 = Clock::now();
    render_busy_frame(r, surface);
    t.push_back(ms_since(t0));
    benchmark::DoNotOptimize(surface.px.data());
#if YATAI_BENCH_SDL
    if (anchor.ok()) {
      state.PauseTiming();
      const auto a0 = Clock::now();
      anchor.frame();
      a.push_back(ms_since(a0));
      state.ResumeTiming();
    }
#endif
  }
  state.counters["commands"] = static_cast<double>(r.list.size());
  state.SetLabel("picture " + hex(picture_hash(surface)));
  state.counters["median_ms"] = median(t);
  if (!a.empty()) {
    state.counters["anchor_ms"] = median(a);
    state.counters["x_anchor"] = median(t) / median(a);
  }
}
BENCHMARK(BM_BusyFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

// The worst frames of a 30,000-frame session from launch (the title, the built-in player's
// game, its results), painting the art ahead of its first use as a player's run does: one
// whole frame each, simulation, drawing, sprite painting and mixing. While art is still being
// painted ahead, frames are paced at 60 a second as in a player's run (that painting has the
// rest of each frame); then the run goes as fast as it can. `worst_at` is the frame number of
// the worst after the first; `sprites_MB` the most that the painted frames took at once (as
// pixmaps and kept compact), `process_peak_MB` this process's peak resident size. The `_cpu`
// figures count this thread's processor time only. YATAI_COUNT_FRAME=N makes the run count
// that frame's instructions when run under callgrind (see docs/PERFORMANCE.md).
void BM_WorstFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const long counted =
      std::getenv("YATAI_COUNT_FRAME") ? std::atol(std::getenv("YATAI_COUNT_FRAME")) : -1;
  for (auto _ : state) {
    const SaveDir dir;
    app::Session s(autoplay_options(dir, w, false));
    const eng::SpriteBank& sprites = s.canvas().sprites();
    sprites.forget();
    const auto ahead = sprites.paint_ahead();
    app::Autoplayer bot;
    double first = 0, worst = 0, over4 = 0, peak = 0, first_cpu = 0, worst_cpu = 0;
    long worst_at = 0, worst_cpu_at = 0;
    for (long f = 1; f <= 30000; ++f) {
      if (f == counted) {
        // Counted as in a paced run, where the painting ahead is long done by then.
        while (sprites.painting_ahead()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        YATAI_TOGGLE_COLLECT();
      }
      const auto t0 = Clock::now();
      const double c0 = thread_ms();
      bot.play(s.world(), s.input());
      s.frame();
      const double ms = ms_since(t0), cpu = thread_ms() - c0;
      if (f == counted) YATAI_TOGGLE_COLLECT();
      if (sprites.painting_ahead())
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(1000000 / 60));
      if (f == 1) {
        first = ms;
        first_cpu = cpu;
      } else {
        over4 += ms > 4;
        if (ms > worst) worst = ms, worst_at = f;
        if (cpu > worst_cpu) worst_cpu = cpu, worst_cpu_at = f;
      }
      const eng::FrameStore::Memory m = sprites.memory();
      peak = std::max(peak, (m.frames + m.packed) / 1e6);
    }
    state.counters["first_ms"] = first;
    state.counters["worst_ms"] = worst;
    state.counters["worst_at"] = static_cast<double>(worst_at);
    state.counters["frames_over_4ms"] = over4;
    state.counters["first_cpu_ms"] = first_cpu;
    state.counters["worst_cpu_ms"] = worst_cpu;
    state.counters["worst_cpu_at"] = static_cast<double>(worst_cpu_at);
    state.counters["sprites_MB"] = peak;
    // The process's own peak (run this benchmark alone for it to be the session's).
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["process_peak_MB"] = u.ru_maxrss / 1024.0;
  }
}
BENCHMARK(BM_WorstFrame)->Arg(1080)->Arg(540)->Unit(benchmark::kSecond)->Iterations(1);

// Peak memory of a 30,000-frame session from launch, run as its own process so that nothing
// else in this one counts: the game's own peak resident size, MB.
void BM_PeakMemory(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const SaveDir save;
  const std::string frames = "30000", seed = "7", dir = save.path;
  const std::string display = std::to_string(w) + "x" + std::to_string(w * 16 / 9);
  const char* argv[] = {YATAI_BIN, "--headless", "--autoplay", "--frames", frames.c_str(),
                        "--seed", seed.c_str(), "--save-dir", dir.c_str(), "--display",
                        display.c_str(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, YATAI_BIN, nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
      return state.SkipWithError("cannot start the game");
    int status = 0;
    rusage u{};
    if (wait4(pid, &status, 0, &u) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return state.SkipWithError("the game's run failed");
    state.counters["peak_MB"] = u.ru_maxrss / 1024.0;
  }
}
BENCHMARK(BM_PeakMemory)->Arg(1080)->Arg(540)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// bench_raster.cpp -- the software renderer on a play-like frame (nine sky bands, the sun,
// sixty turned sprites and a forty-piece tower) at the phone's two surface sizes, and on the
// title's fog (fifteen soft puffs blown up across the whole surface) and on lines of small
// glyphs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/canvas.hpp"
#include "engine/random.hpp"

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

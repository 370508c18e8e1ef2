// Tests of the sprite bank's frame store: frames fitted to the surface, let go when not drawn
// and brought back the same, and painted ahead of their first use.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/sprite.hpp"

namespace eng {
namespace {

std::atomic<int> painted{0};

// A picture that tells its frame and density apart, with clear corners and flat runs.
void paint_test(Pixmap& p, double density, int frame) {
  ++painted;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const bool inside = x > 0 && y > 0 && x < p.w - 1 && y < p.h - 1;
      std::uint8_t* t = p.at(x, y);
      t[0] = static_cast<std::uint8_t>(inside ? 10 * frame + x % 7 : 0);
      t[1] = static_cast<std::uint8_t>(inside ? y * density : 0);
      t[2] = 0;
      t[3] = inside ? 255 : 0;
    }
}

// A bank of two animated sprites at 4 texels a unit.
struct Bank {
  SpriteBank bank;
  Bank() {
    for (const char* name : {"one", "two"}) {
      Sprite s;
      s.name = name;
      s.w = 20;
      s.h = 10;
      s.painter = paint_test;
      s.frames.resize(3);
      bank.add(std::move(s));
    }
  }
  const Sprite& sprite(int id) const { return bank.get(id); }
  void frames(int n, int w = 1080, int h = 1920) const {
    for (int i = 0; i < n; ++i) bank.begin_frame(w, h);
  }
};

Pixmap fresh(const Sprite& s, int frame) {
  Pixmap p(static_cast<int>(std::ceil(s.w * s.density)), static_cast<int>(std::ceil(s.h * s.density)));
  paint_test(p, s.density, frame);
  return p;
}

TEST(FrameStore, FramesNotDrawnForAWhileAreLetGoAndComeBackTheSame) {
  Bank b;
  b.frames(1);
  const Sprite& s = b.sprite(0);
  const PixmapPtr kept = s.frame(1);  // held by someone else: it stays
  s.frame(2);
  ASSERT_TRUE(s.frames[2]);
  b.frames(static_cast<int>(FrameStore::kKeepFrames));
  EXPECT_TRUE(s.frames[2]) << "drawn lately";
  b.frames(2);
  EXPECT_FALSE(s.frames[2]);
  EXPECT_EQ(s.frames[1], kept);
  EXPECT_GT(b.bank.memory().packed, 0u);
  const int before = painted;
  EXPECT_EQ(s.frame(2)->px, fresh(s, 2).px);
  EXPECT_EQ(painted, before + 1) << "unpacked, not painted again (the one painted is the test's)";
}

TEST(FrameStore, AFrameInEveryListCountsAsDrawnThoughTheStoreIsNotAsked) {
  // The canvas takes a painted frame straight from the sprite; the lists hold it meanwhile.
  Bank b;
  b.frames(1);
  const Sprite& s = b.sprite(0);
  PixmapPtr in_list = s.frame(0);
  b.frames(static_cast<int>(FrameStore::kKeepFrames) * 4);
  in_list.reset();
  b.frames(static_cast<int>(FrameStore::kKeepFrames));
  EXPECT_TRUE(s.frames[0]) << "drawn until lately";
  b.frames(2);
  EXPECT_FALSE(s.frames[0]);
}

TEST(FrameStore, ASmallerSurfaceHasTheFramesPaintedAtItsDensity) {
  const struct {
    int w, h;
    double density;
  } surfaces[] = {{1080, 1920, 4}, {540, 960, 2}, {720, 1280, 3}, {2160, 3840, 4}, {360, 640, 2}};
  Bank b;
  for (const auto& c : surfaces) {
    b.frames(1, c.w, c.h);
    const Sprite& s = b.sprite(1);
    EXPECT_DOUBLE_EQ(s.density, c.density) << c.w;
    EXPECT_EQ(s.frame(0)->px, fresh(s, 0).px) << c.w;
  }
}

TEST(FrameStore, PaintingAheadPaintsEveryFrameBeforeItIsDrawn) {
  // On a thread, and without one, a little every frame.
  for (const bool thread : {true, false}) {
    SCOPED_TRACE(thread ? "on a thread" : "within a budget a frame");
    Bank b;
    b.frames(1);
    {
      const auto ahead = b.bank.paint_ahead(thread);
      const auto start = std::chrono::steady_clock::now();
      while (b.bank.painting_ahead() &&
             std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        b.frames(1);
        if (thread) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      b.frames(1);
      ASSERT_FALSE(b.bank.painting_ahead());
    }
    const int before = painted;
    for (int id = 0; id < 2; ++id)
      for (int f = 0; f < 3; ++f) EXPECT_EQ(b.sprite(id).frame(f)->px, fresh(b.sprite(id), f).px);
    EXPECT_EQ(painted, before + 6) << "every frame came unpacked (the ones painted are the test's)";
  }
}

}  // namespace
}  // namespace eng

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

// A frame of the sprite painted afresh, as the store should give it.
Pixmap fresh(const Sprite& s, int frame, Sprite::Painter paint = paint_test) {
  Pixmap p(static_cast<int>(std::ceil(s.w * s.density)), static_cast<int>(std::ceil(s.h * s.density)));
  paint(p, s.density, frame);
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

// A frame that takes 1.5 ms to paint: two would not fit in one frame's budget.
void paint_slow(Pixmap& p, double density, int frame) {
  std::this_thread::sleep_for(std::chrono::microseconds(1500));
  paint_test(p, density, frame);
}

TEST(FrameStore, WithoutAThreadPaintingAheadBeginsNoFrameThatWouldRunPastTheBudget) {
  SpriteBank bank;
  Sprite s;
  s.name = "slow";
  s.w = 20;
  s.h = 10;
  s.painter = paint_slow;
  s.frames.resize(8);
  bank.add(std::move(s));
  bank.begin_frame(1080, 1920);
  const auto ahead = bank.paint_ahead(false);
  for (int call = 0; bank.painting_ahead(); ++call) {
    ASSERT_LT(call, 100);
    const int before = painted;
    bank.begin_frame(1080, 1920);
    EXPECT_EQ(painted, before + 1) << "one frame a call, never a second begun past the budget";
  }
}

// A big animation that changes in part: a block steps along a fixed picture, frame by frame.
void paint_block(Pixmap& p, double density, int frame) {
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const bool block = x / density >= 10 + 8 * frame && x / density < 18 + 8 * frame && y / density < 10;
      std::uint8_t* t = p.at(x, y);
      t[0] = block ? 200 : static_cast<std::uint8_t>(x % 13);
      t[1] = block ? 40 : static_cast<std::uint8_t>(y % 11);
      t[2] = t[3] = 255;
    }
}

TEST(FrameStore, ABigAnimationsFramesAreMadeFromEarlierOnesAndComeOutTheSame) {
  SpriteBank bank;
  Sprite big;
  big.name = "big";
  big.w = 100;
  big.h = 50;
  big.painter = paint_block;
  big.frames.resize(5);  // 320 KB a frame at 4 texels a unit
  const int id = bank.add(std::move(big));
  const Sprite& s = bank.get(id);
  bank.begin_frame(1080, 1920);
  // Each frame shown for four frames but the last shown once, as a looping animation is; the
  // display lists of the last two frames hold what they showed. One frame is held elsewhere
  // all along and must never change.
  const PixmapPtr kept = s.frame(0);
  std::vector<PixmapPtr> lists[2];
  int made = 0;
  for (int t = 0; t < 17 * 12; ++t) {
    const int step = t % 17, i = step == 16 ? 4 : step / 4;
    const PixmapPtr& p = s.frame(i);
    ASSERT_EQ(p->px, fresh(s, i, paint_block).px) << "frame " << i << " at " << t;
    // Made from an earlier frame: that one's picture, changed (an unpacked one is new), and
    // saying which rows changed: the block's, the top ten units.
    if (step % 4 == 0 && t > 17 * 3 && p->version > 0) {
      ++made;
      EXPECT_EQ(p->changed_version, p->version);
      EXPECT_LT(p->changed_top, p->changed_bottom);
      EXPECT_LE(p->changed_bottom, 10 * 4);
    }
    lists[t % 2] = {p};
    bank.begin_frame(1080, 1920);
  }
  EXPECT_EQ(kept->px, fresh(s, 0, paint_block).px);
  // Frames 1 to 3 are checked in each of the last nine rounds; frame 0 is the one held.
  EXPECT_GE(made, 9 * 2) << "most made from earlier ones once the changes are learned";
  EXPECT_LE(bank.memory().frames, 4 * kept->px.size()) << "three frames in turn, and the one kept";
}

TEST(FrameStore, ASmallAnimationThatComesRoundIsKeptForARound) {
  Bank b;
  b.frames(1);
  const Sprite& s = b.sprite(0);
  const int gap = static_cast<int>(FrameStore::kKeepFrames) * 3;
  for (int round = 0; round < 3; ++round) {
    s.frame(1);
    b.frames(gap);
  }
  EXPECT_TRUE(s.frames[1]) << "drawn every " << gap << " frames";
  EXPECT_FALSE(s.frames[0]) << "never drawn";
  b.frames(static_cast<int>(FrameStore::kRoundFrames));
  EXPECT_FALSE(s.frames[1]) << "no longer drawn";
}

}  // namespace
}  // namespace eng

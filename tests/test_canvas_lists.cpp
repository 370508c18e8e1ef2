// The canvas records each frame over the list of the frame before last: the list shows only
// what the frame drew, and a pixmap no longer drawn is let go as soon as no shown list holds it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/canvas.hpp"

namespace {

using eng::PixmapPtr;

// What one frame draws: the given pixmaps in order, a circle where one is null.
void record(eng::Canvas& c, const std::vector<PixmapPtr>& draws) {
  c.begin_frame({0, 0, 100, 100}, 100, 100);
  for (const PixmapPtr& p : draws) {
    if (p) {
      c.pixmap(p, 1, 0, 0, 10, 10);
    } else {
      c.circle(5, 5, 2, eng::kWhite);
    }
  }
  c.end_frame();
}

TEST(CanvasLists, APixmapNoLongerDrawnIsLetGoOnceNoListShowsIt) {
  const auto pix = [] { return std::make_shared<eng::Pixmap>(2, 2); };
  const PixmapPtr a = pix(), b = pix(), c = pix();
  // The one let go is drawn among others for three frames, then others come before the place
  // it had, after it, in it or instead of the shape beside it, for two frames.
  eng::SpriteBank sprites;
  eng::FontBank fonts;
  for (int pattern = 0; pattern < 4; ++pattern) {
    SCOPED_TRACE(pattern);
    std::weak_ptr<eng::Pixmap> watched;
    eng::Canvas canvas(sprites, fonts);
    {
      PixmapPtr gone = pix();
      watched = gone;
      const std::vector<std::vector<PixmapPtr>> before = {
          {a, gone, b, nullptr, c}, {a, gone, b, nullptr, c}, {a, b, gone, c, gone}};
      for (const auto& f : before) record(canvas, f);
    }
    const std::vector<std::vector<PixmapPtr>> after[] = {
        {{c, a, b, nullptr, c}, {a, a, c, b}},
        {{a, b, nullptr, c}, {a, c}},
        {{nullptr, a, b, b, c, c}, {b, nullptr, nullptr, a}},
        {{}, {}},
    };
    for (const auto& f : after[pattern]) record(canvas, f);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(canvas.frame().size(), after[pattern].back().size());
  }
}

}  // namespace

// Recording reuses the commands of the frame before last: what it records must be exactly what
// a canvas recording afresh would.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/canvas.hpp"

namespace {

struct Draw {
  int sprite;
  double x, angle;
};

void record(eng::Canvas& c, const std::vector<Draw>& draws) {
  c.begin_frame({0, 0, 100, 100}, 200, 200);
  for (const Draw& d : draws) {
    if (d.sprite == -1) {
      c.circle(d.x, 10, 3, {1, 2, 3});
    } else if (d.sprite < -1) {  // a polygon of -sprite points
      const eng::Vec2 pts[] = {{d.x, 0}, {d.x + 4, 1}, {d.x + 5, 5}, {d.x + 2, 7}, {d.x, 4}};
      c.polygon(pts, -d.sprite, {4, 5, 6});
    } else {
      c.sprite(d.sprite, 0, d.x, 20, 1, 1, d.angle, {9, 8, 7}, 0.5);
    }
  }
  c.end_frame();
}

void expect_same(const eng::DisplayList& got, const eng::DisplayList& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].index(), want[i].index()) << i;
    if (const auto* gp = std::get_if<eng::PolyCmd>(&got[i])) {
      const auto& wp = std::get<eng::PolyCmd>(want[i]);
      EXPECT_EQ(gp->n, wp.n) << i;
      for (size_t k = 0; k < gp->p.size(); ++k)  // every point, those past n too
        EXPECT_TRUE(gp->p[k].x == wp.p[k].x && gp->p[k].y == wp.p[k].y) << i << " " << k;
      EXPECT_TRUE(gp->color == wp.color && gp->alpha == wp.alpha) << i;
    }
    const auto* g = std::get_if<eng::QuadCmd>(&got[i]);
    const auto* w = std::get_if<eng::QuadCmd>(&want[i]);
    if (!g) continue;
    EXPECT_EQ(g->src, w->src) << i;
    EXPECT_TRUE(g->sx == w->sx && g->sy == w->sy && g->sw == w->sw && g->sh == w->sh) << i;
    EXPECT_TRUE(g->m.a == w->m.a && g->m.b == w->m.b && g->m.c == w->m.c && g->m.d == w->m.d &&
                g->m.tx == w->m.tx && g->m.ty == w->m.ty)
        << i;
    EXPECT_TRUE(g->tint == w->tint && g->alpha == w->alpha && g->flat == w->flat) << i;
  }
}

TEST(CanvasReuse, FramesRecordedAfterOthersAreWhatAFreshCanvasRecords) {
  eng::SpriteBank sprites;
  eng::FontBank fonts;
  for (const char* name : {"a", "b", "c"}) {
    eng::Sprite s;
    s.name = name;
    s.w = s.h = 4;
    s.frames.push_back(std::make_shared<eng::Pixmap>(16, 16));
    sprites.add(std::move(s));
  }
  // The same pictures moved and turned, some dropped, others added, shapes in between, and
  // pictures swapped for others where the list had them before.
  const std::vector<std::vector<Draw>> frames = {
      {{0, 1, 0}, {1, 2, 0}, {-1, 3, 0}, {2, 4, 30}},
      {{0, 5, 0}, {2, 6, 45}},
      {{0, 7, 10}, {1, 8, 0}, {1, 9, 0}, {-1, 3, 0}, {2, 4, 30}},
      {{1, 1, 0}, {0, 2, 0}, {2, 3, 0}},
      {{2, 1, 90}, {0, 2, 0}, {0, 2, 0}, {1, 3, 0}, {2, 4, 0}, {-1, 5, 0}},
      {},
      {{0, 1, 0}},
      // Polygons recorded over others with more points, and over pictures.
      {{-5, 1, 0}, {0, 1, 0}},
      {{0, 1, 0}},
      {{-3, 1, 0}, {-4, 2, 0}},
  };
  eng::Canvas reused(sprites, fonts);
  for (size_t f = 0; f < frames.size(); ++f) {
    record(reused, frames[f]);
    eng::Canvas fresh(sprites, fonts);
    record(fresh, frames[f]);
    SCOPED_TRACE(f);
    expect_same(reused.frame(), fresh.frame());
  }
}

}  // namespace

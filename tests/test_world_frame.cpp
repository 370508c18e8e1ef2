// The frame's drawing order kept from frame to frame, and idle work.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/random.hpp"
#include "engine/world.hpp"
#include "world_parts.hpp"

namespace {

// Draws one rectangle whose red channel names it.
struct Tagged : eng::Object {
  static constexpr const char* kind_name = "tagged";
  int tag = 0;
  void on_draw() override {
    world().canvas().rect(0, 0, 1, 1, {static_cast<std::uint8_t>(tag), 0, 0});
  }
};

struct WorldFrame : ::testing::Test, test::WorldParts {

  Tagged* make(int tag) {
    Tagged* t = world.create<Tagged>(0, 0);
    t->tag = tag;
    return t;
  }
};

// What the last frame drew, in order: each object's tag, and -1 for the particle system.
std::vector<int> drawn(const eng::DisplayList& list) {
  std::vector<int> order;
  for (const eng::DrawCmd& cmd : list) {
    if (const auto* p = std::get_if<eng::PolyCmd>(&cmd)) order.push_back(p->color.r);
    if (std::holds_alternative<eng::QuadCmd>(cmd)) order.push_back(-1);
  }
  return order;
}

// Depths that change from frame to frame with ties among them, objects coming and going, and a
// particle system among them: every frame draws greater depths first, equal ones in creation
// order, and objects before a system of the same depth.
TEST_F(WorldFrame, DrawOrderFollowsDepthsAsTheyChangeFromFrameToFrame) {
  eng::Random rng;
  rng.seed(3);
  std::vector<Tagged*> live;
  int tags = 0;
  for (int i = 0; i < 12; ++i) live.push_back(make(tags++));
  eng::Particles& parts = world.particles();
  const int sys = parts.system_create(2);
  const int type = parts.type_create();
  parts.type(type).life_min = parts.type(type).life_max = 1000;
  parts.create(sys, 0, 0, type, 1);
  for (int frame = 0; frame < 60; ++frame) {
    for (Tagged* t : live)
      if (rng.irandom(2) == 0) t->depth = rng.irandom(3);
    if (frame % 7 == 3) {
      live.front()->remove();
      live.erase(live.begin());
    }
    if (frame % 5 == 1) live.push_back(make(tags++));
    const double sys_depth = rng.irandom(3);
    parts.system_depth(sys, sys_depth);

    std::vector<std::pair<double, int>> want;  // creation order, then the system
    for (Tagged* t : live) want.push_back({t->depth, t->tag});
    want.push_back({sys_depth, -1});
    std::stable_sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<int> order;
    for (const auto& w : want) order.push_back(w.second);

    world.frame();
    ASSERT_EQ(drawn(canvas.frame()), order) << "frame " << frame;
  }
}

TEST_F(WorldFrame, IdleWorkRunsOneStepAFrameInTurnUntilEachIsDone) {
  std::vector<char> log;
  int a = 3, b = 2;
  world.add_idle_work([&] {
    log.push_back('a');
    return --a > 0;
  });
  world.add_idle_work([&] {
    log.push_back('b');
    return --b > 0;
  });
  for (int i = 0; i < 8; ++i) world.frame();
  EXPECT_EQ(std::string(log.begin(), log.end()), "aaabb");
}

}  // namespace

// The runtime's structural rules: frame order, timers, lookups, deactivation, removal,
// collisions, paths and stage rebuilds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.hpp"
#include "world_parts.hpp"

namespace {

// Drives a small world one frame at a time and checks what its objects saw. Probe's handlers
// append to this log, which outlives each test, so SetUp empties it and tests empty it again just
// before the frames they measure. Other results are read from object fields or from the world's
// lookups.
std::vector<std::string> g_log;

// create() runs on_create before the caller can set tag, so a creation is logged as "p:create"
// even for a probe renamed on the same line.
struct Probe : eng::Object {
  static constexpr const char* kind_name = "probe";
  std::string tag = "p";
  void on_create() override { g_log.push_back(tag + ":create"); }
  void on_step() override { g_log.push_back(tag + ":step"); }
  void on_draw() override { g_log.push_back(tag + ":draw"); }
  void on_timer(int n) override { g_log.push_back(tag + ":timer" + std::to_string(n)); }
  void on_stage_end() override { g_log.push_back(tag + ":stage_end"); }
};

struct Other : eng::Object {
  static constexpr const char* kind_name = "other";
};

// Spawns a probe from its step: the new one must not step in the same frame.
struct Spawner : eng::Object {
  static constexpr const char* kind_name = "spawner";
  // Without the flag a second child would appear in the next frame and spoil the log.
  void on_step() override {
    if (!done) world().create<Probe>(0, 0)->tag = "child";
    done = true;
  }
  bool done = false;
};

struct Walker : eng::Object {
  static constexpr const char* kind_name = "walker";
  int ended = 0;
  void on_path_end() override { ++ended; }
};

struct Anim : eng::Object {
  static constexpr const char* kind_name = "anim";
  int ends = 0;
  void on_animation_end() override { ++ends; }
};

// A new fixture is built for each test, so no objects, sprites or paths carry over.
struct Fixture : ::testing::Test, test::WorldParts {
  int box_sprite = -1;

  void SetUp() override {
    g_log.clear();
    // The origin is the middle of the 10 by 10 box, so an unscaled object at (x, y) reaches 5 to
    // each side. The pictures are only 1 by 1: collisions depend on the box, not on them.
    eng::Sprite s;
    s.name = "box";
    s.w = s.h = 10;
    s.origin_x = s.origin_y = 5;
    s.box = {0, 0, 10, 10};
    s.frames.push_back(std::make_shared<eng::Pixmap>(1, 1));
    s.frames.push_back(std::make_shared<eng::Pixmap>(1, 1));
    box_sprite = sprites.add(std::move(s));
  }
};

TEST_F(Fixture, FramePhasesRunInOrderAndTimersFireOnce) {
  Probe* p = world.create<Probe>(0, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:create"}));
  // Timer 2 is set to two frames: the first frame only counts down, the second fires it ahead of
  // the step and leaves it at -1, which means off.
  p->set_timer(2, 2);
  g_log.clear();
  world.frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:step", "p:draw"}));
  g_log.clear();
  world.frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:timer2", "p:step", "p:draw"}));
  EXPECT_EQ(p->timer[2], -1);
  g_log.clear();
  world.frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:step", "p:draw"}));
}

TEST_F(Fixture, TimerLengthsRoundToWholeFramesAndHoldWhenAddedTo) {
  Probe* p = world.create<Probe>(0, 0);
  p->set_timer(0, 1333.3);
  EXPECT_EQ(p->timer[0], 1333);
  // A positive length below half a frame becomes 1 rather than 0, so the timer still fires; a
  // length of exactly 0 turns it off.
  p->set_timer(0, 0.2);
  EXPECT_EQ(p->timer[0], 1);
  p->set_timer(0, 0);
  EXPECT_EQ(p->timer[0], -1);
  p->set_timer(1, 3);
  for (int i = 0; i < 10; ++i) {
    // Adding one cancels the frame's countdown: 3 goes to 4, then back to 3.
    p->timer[1] += 1;  // another object holds it
    world.frame();
  }
  EXPECT_EQ(p->timer[1], 3);
}

TEST_F(Fixture, ObjectsCreatedDuringAStepFirstStepNextFrame) {
  world.create<Spawner>(0, 0);
  world.frame();
  // The child misses this frame's steps but is already drawn in it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:create", "child:draw"}));
  g_log.clear();
  world.frame();
  EXPECT_EQ(g_log, (std::vector<std::string>{"child:step", "child:draw"}));
}

TEST_F(Fixture, DrawOrderIsDepthThenCreation) {
  // Greater depth draws first, so b (5) leads and d (-1) ends; a and c tie at 0 and keep creation
  // order.
  for (auto [tag, depth] : std::vector<std::pair<std::string, double>>{{"a", 0}, {"b", 5}, {"c", 0}, {"d", -1}}) {
    Probe* p = world.create<Probe>(0, 0);
    p->tag = tag;
    p->depth = depth;
  }
  g_log.clear();
  world.frame();
  std::vector<std::string> draws;
  for (const auto& e : g_log)
    if (e.ends_with(":draw")) draws.push_back(e);
  EXPECT_EQ(draws, (std::vector<std::string>{"b:draw", "a:draw", "c:draw", "d:draw"}));
}

TEST_F(Fixture, LookupsSkipRemovedAndDeactivatedObjects) {
  Probe* a = world.create<Probe>(0, 0);
  Probe* b = world.create<Probe>(10, 0);
  Other* o = world.create<Other>(0, 0);
  EXPECT_EQ(world.nearest<Probe>(9, 0), b);
  EXPECT_EQ(world.count<Probe>(), 2);
  // Taken while b is live, so that the lookup after its removal can be seen to give null.
  const auto ref = eng::World::ref(b);
  // each() visits what all() lists, in the same order, without making the list.
  const auto visited = [&] {
    std::vector<Probe*> seen;
    world.each<Probe>([&seen](Probe* p) { seen.push_back(p); });
    return seen;
  };
  // Removal shows in lookups at once, with no frame run in between.
  b->remove();
  Probe* c = world.create<Probe>(20, 0);
  EXPECT_EQ(world.count<Probe>(), 2);
  // From x = 9, a is 9 away and c is 11.
  EXPECT_EQ(world.nearest<Probe>(9, 0), a);
  EXPECT_EQ(world.get(ref), nullptr);
  EXPECT_EQ(visited(), (std::vector<Probe*>{a, c}));
  EXPECT_EQ(visited(), world.all<Probe>());
  c->remove();
  world.deactivate_all_except(o);
  EXPECT_EQ(world.find<Probe>(), nullptr);
  EXPECT_TRUE(visited().empty());
  g_log.clear();
  // One frame would be enough to fire this timer if a were active.
  a->set_timer(0, 1);
  world.frame();
  EXPECT_TRUE(g_log.empty());  // neither steps, draws nor counts its timers
  EXPECT_EQ(a->timer[0], 1);
  world.activate_all();
  EXPECT_EQ(world.find<Probe>(), a);
  EXPECT_EQ(world.count_named("probe"), 1);
  EXPECT_FALSE(world.exists_named("never_made"));
}

TEST_F(Fixture, BoxCollisionsUseOriginScaleAndPosition) {
  Probe* a = world.create<Probe>(0, 0);
  Other* floor = world.create<Other>(0, 12);
  a->sprite = floor->sprite = box_sprite;
  // Moved down by 1, a's bottom is at 6, still short of 7; moved by 3 it reaches 8 and overlaps.
  EXPECT_EQ(world.place<Other>(*a, 0, 1), nullptr);  // a's bottom at 5, floor's top at 7
  EXPECT_EQ(world.place<Other>(*a, 0, 3), floor);
  a->yscale = 1.5;  // bottom at 7.5: now touching
  EXPECT_EQ(world.place<Other>(*a, 0, 0), floor);
  // The floor covers x from -5 up to but not including 5, and its top edge at y = 7 counts as
  // inside.
  EXPECT_EQ(world.at_point<Other>(4.9, 7), floor);
  EXPECT_EQ(world.at_point<Other>(5, 7), nullptr);  // right edge is open
}

TEST_F(Fixture, RebuildKeepsOnlyTheSurvivorAndBuildsTheStageAgain) {
  int builds = 0;
  // Runs once from start() and once for the rebuild, hence two builds but a single Other left, as
  // the first is cleared away with the old stage.
  world.set_stage_builder([&](eng::World& w) {
    ++builds;
    w.create<Other>(0, 0);
  });
  world.start();
  Probe* keep = world.create<Probe>(0, 0);
  keep->tag = "keep";
  world.create<Probe>(0, 0)->tag = "gone";
  world.rebuild_stage(keep);
  // Clearing here still leaves "gone:stage_end" to be found, because the rebuild is only requested
  // above and carried out within the next frame.
  g_log.clear();
  world.frame();
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(world.count<Other>(), 1);
  EXPECT_EQ(world.find<Probe>(), keep);
  EXPECT_EQ(world.count<Probe>(), 1);
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "gone:stage_end"), g_log.end());
}

TEST_F(Fixture, PathFollowingEndsWithItsHandler) {
  eng::Path p;
  p.points = {{0, 0}, {10, 0}};
  const int id = paths.add("pth_test", p);
  Walker* w = world.create<Walker>(100, 100);
  // The path is laid from the walker's own place, so x runs from 100 to 110. At 4 a frame it
  // passes 104 and 108, and the third step is cut short at the end instead of reaching 112.
  world.path_start(*w, id, 4, true);
  world.frame();
  EXPECT_DOUBLE_EQ(w->x, 104);
  world.frame();
  world.frame();
  EXPECT_DOUBLE_EQ(w->x, 110);
  EXPECT_EQ(w->ended, 1);
  world.frame();
  EXPECT_DOUBLE_EQ(w->x, 110);
}

TEST_F(Fixture, AnimationWrapsWithItsNotice) {
  Anim* a = world.create<Anim>(0, 0);
  a->sprite = box_sprite;  // two frames
  // Half a picture a frame over two pictures: 0.5, 1, 1.5, then 2 wraps to 0 on the fourth frame
  // with one notice.
  a->frame_speed = 0.5;
  for (int i = 0; i < 4; ++i) world.frame();
  EXPECT_EQ(a->ends, 1);
  EXPECT_DOUBLE_EQ(a->frame, 0);
}

}  // namespace

// Input sampling: a click inside one frame, keys against touch areas and the pad's game
// button, and letting go of everything when the window loses the player.
#include <gtest/gtest.h>

#include "engine/input.hpp"

namespace {

struct Sampled {
  eng::Input in;
  eng::Display d;  // 1080 x 1920 showing 270 x 480 units: 4 pixels a unit
  void frame() { in.sample(d); }
};

TEST(Input, AClickInsideOneFrameIsHeldForThatFrameAndReleasedTheNext) {
  Sampled s;
  s.in.pointer_event(0, 400, 800, true);
  s.in.pointer_event(0, 404, 808, false);
  s.frame();
  EXPECT_TRUE(s.in.pointer_pressed());
  EXPECT_TRUE(s.in.pointer_held());
  EXPECT_FALSE(s.in.pointer_released());
  EXPECT_DOUBLE_EQ(s.in.pointer_x(), 101);
  EXPECT_DOUBLE_EQ(s.in.pointer_y(), 202);
  s.frame();
  EXPECT_FALSE(s.in.pointer_pressed());
  EXPECT_FALSE(s.in.pointer_held());
  EXPECT_TRUE(s.in.pointer_released());
  s.frame();
  EXPECT_FALSE(s.in.pointer_released());

  // A touch over two frames is seen as it happens, as before.
  s.in.pointer_event(0, 400, 800, true);
  s.frame();
  EXPECT_TRUE(s.in.pointer_pressed());
  s.in.pointer_event(0, 400, 800, false);
  s.frame();
  EXPECT_TRUE(s.in.pointer_released());
  EXPECT_FALSE(s.in.pointer_held());
}

TEST(Input, TheGameButtonOfAFastTapStaysFrameExact) {
  Sampled s;
  s.in.add_virtual_key(eng::kKeyUp, 0, 100, 1080, 1820);
  s.in.pointer_event(0, 400, 800, true);
  s.in.pointer_event(0, 400, 800, false);
  s.frame();
  EXPECT_TRUE(s.in.pressed(eng::kKeyUp));
  EXPECT_TRUE(s.in.released(eng::kKeyUp));
  EXPECT_FALSE(s.in.held(eng::kKeyUp));
}

TEST(Input, KeysThemselvesAreToldApartFromTouchAreasAndThePad) {
  Sampled s;
  s.in.add_virtual_key(eng::kKeyUp, 0, 100, 1080, 1820);
  struct Case {
    const char* what;
    int key;              // a key or pad button held, or -1 for a touch in the area
    bool game_button;     // holds the game button
    bool up_key;          // is the Up arrow key itself
  };
  const Case cases[] = {
      {"Up arrow", eng::kKeyUp, true, true},
      {"touch", -1, true, false},
      {"pad A", eng::kPadA, true, false},
      {"space bar", eng::kKeySpace, false, false},
  };
  for (const Case& c : cases) {
    if (c.key < 0) {
      s.in.pointer_event(0, 400, 800, true);
    } else {
      s.in.key_event(c.key, true);
    }
    s.frame();
    EXPECT_EQ(s.in.pressed(eng::kKeyUp), c.game_button) << c.what;
    EXPECT_EQ(s.in.held(eng::kKeyUp), c.game_button) << c.what;
    EXPECT_EQ(s.in.key_pressed(eng::kKeyUp), c.up_key) << c.what;
    if (c.key >= 0) {
      EXPECT_TRUE(s.in.key_held(c.key)) << c.what;
    }
    s.in.release_all();
    s.frame();
    EXPECT_EQ(s.in.released(eng::kKeyUp), c.game_button) << c.what;
    if (c.key >= 0) {
      EXPECT_TRUE(s.in.key_released(c.key)) << c.what;
    }
    s.frame();
    EXPECT_FALSE(s.in.held(eng::kKeyUp)) << c.what;
    EXPECT_FALSE(s.in.pointer_held()) << c.what;
  }
}

// The game's touch areas change between frames (a new stage sets its own): the game button
// follows them under a touch that stays down, as if the touch had come or gone.
TEST(Input, TheGameButtonFollowsTouchAreasThatComeAndGoUnderAHeldTouch) {
  struct Case {
    const char* what;
    bool area_before;  // an area under the touch while it is pressed
    bool area_after;   // the area is there from the next frame
    bool let_go;       // the touch is let go in that next frame
    bool pressed, released, held;
  };
  const Case cases[] = {
      {"area taken away", true, false, false, false, true, false},
      {"area put under it", false, true, false, true, false, true},
      {"area put under it as it is let go", false, true, true, false, false, false},
      {"area kept, let go", true, true, true, false, true, false},
      {"area kept", true, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    Sampled s;
    const auto area = [&s] { s.in.add_virtual_key(eng::kKeyUp, 0, 100, 1080, 1820); };
    if (c.area_before) area();
    s.in.pointer_event(0, 400, 800, true);
    s.in.key_event(eng::kKeyLeft, true);
    s.frame();
    EXPECT_EQ(s.in.held(eng::kKeyUp), c.area_before) << c.what;
    s.in.clear_virtual_keys();
    if (c.area_after) area();
    if (c.let_go) s.in.pointer_event(0, 400, 800, false);
    s.frame();
    EXPECT_EQ(s.in.pressed(eng::kKeyUp), c.pressed) << c.what;
    EXPECT_EQ(s.in.released(eng::kKeyUp), c.released) << c.what;
    EXPECT_EQ(s.in.held(eng::kKeyUp), c.held) << c.what;
    EXPECT_TRUE(s.in.key_held(eng::kKeyLeft) && !s.in.key_pressed(eng::kKeyLeft)) << c.what;
  }
}

TEST(Input, LettingGoOfEverythingReleasesEveryKeyAndPointer) {
  Sampled s;
  s.in.key_event(eng::kKeyLeft, true);
  s.in.key_event(eng::kPadB, true);
  s.in.pointer_event(0, 10, 10, true);
  s.in.pointer_event(3, 20, 20, true);
  s.frame();
  s.frame();
  s.in.release_all();
  s.frame();
  EXPECT_TRUE(s.in.key_released(eng::kKeyLeft));
  EXPECT_TRUE(s.in.key_released(eng::kPadB));
  EXPECT_TRUE(s.in.pointer_released());
  s.in.release_all();  // nothing is held any more: nothing to let go
  s.frame();
  EXPECT_FALSE(s.in.key_released(eng::kKeyLeft));
  EXPECT_FALSE(s.in.pointer_released());
}

}  // namespace

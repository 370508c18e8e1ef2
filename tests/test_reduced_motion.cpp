// Less motion changes what is drawn and never play: the golden recording played with it on
// passes through exactly the committed states (the dumps' "drawn" aside, the picture's own
// camera, shown where it differs from the view); while a shake runs the view still jolts but
// the picture holds still on the view's home rectangle, no night flashes over the screen, and
// the zoom punch closes in a third as far.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "app/dump.hpp"
#include "engine/canvas.hpp"
#include "engine/world.hpp"
#include "game/core/ajustes.hpp"
#include "game/core/globals.hpp"
#include "game/stage/screenshake.hpp"
#include "game/stage/zoom.hpp"
#include "golden_run.hpp"

namespace {

void ask_less_motion(bool on) {
  game::Ajustes a = game::ajustes();
  a.movimiento = on ? 1 : 0;
  game::set_ajustes(a);
}

TEST(LessMotion, TheGoldenRunPlaysThroughTheSameStates) {
  test::StableHash states;
  int steadied = 0;
  test::replay_golden(
      [](const test::TempDir& save) { std::ofstream(save.file("ajustes.ini")) << "[ajustes]\nmovimiento=1\n"; },
      [&](app::Session& s) {
        const std::string line = app::dump_frame(s.world(), s.sounds(), {"sushi", "fantasma"});
        std::string plain = line;
        if (const size_t at = plain.find(",\"drawn\":{"); at != std::string::npos)
          plain.erase(at, plain.find('}', at) + 1 - at);
        steadied += plain != line;
        states.add(plain);
      });
  EXPECT_TRUE(game::reduced_motion());
  EXPECT_EQ(states.hex(), test::golden_hash());
  EXPECT_GT(steadied, 100) << "frames whose picture was steadier than the view";
}

// The sky's middle, in the frame last drawn.
const std::uint8_t* sky(test::Scenario& s, eng::Pixmap& frame) {
  frame = s.world().canvas().render_last_frame();
  double px = 0, py = 0;
  s.world().display().to_display(70, 250, px, py);
  return frame.at(static_cast<int>(px), static_cast<int>(py));
}

TEST(LessMotion, TheShakeMovesTheViewButNotThePictureAndNoNightFlashes) {
  for (const bool less : {false, true}) {
    SCOPED_TRACE(less ? "less motion" : "full motion");
    test::Scenario s;
    ask_less_motion(less);
    s.run(60);
    s.world().create<game::screenshake>(0, 0);
    s.run(3);
    const eng::Display& d = s.world().display();
    const eng::Rect home{game::g.winx, game::g.winy, game::g.anchura, game::g.altura};
    EXPECT_TRUE(d.view.x != home.x || d.view.y != home.y) << "the view jolts for the rules either way";
    EXPECT_EQ(d.drawn.x == home.x && d.drawn.y == home.y, less);
    eng::Pixmap frame;
    const std::uint8_t* p = sky(s, frame);
    const bool night = p[0] + p[1] + p[2] < 3 * 90;  // the dusk sky is light, the night dark
    EXPECT_EQ(night, !less) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
  }
}

TEST(LessMotion, TheZoomPunchClosesInAThirdAsFar) {
  test::Scenario s;
  ask_less_motion(true);
  s.run(60);
  s.world().create<game::zoom>(0, 0);
  s.run(6);
  const eng::Display& d = s.world().display();
  ASSERT_LT(d.view.w, game::g.anchura);
  EXPECT_NEAR(game::g.anchura - d.drawn.w, (game::g.anchura - d.view.w) / 3, 1e-9);
  EXPECT_NEAR(d.drawn.x + d.drawn.w / 2, d.view.x + d.view.w / 2, 1e-9) << "about the same middle";
}

}  // namespace

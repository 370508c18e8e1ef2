// Keyboard-only and gamepad-only play: from the title (through a page opened with the focus)
// into a session, an order opened and closed, the pause page, the results and play again, with
// not one touch; the keys, written down as an input script, replay the same run on the command
// line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "app/autoplay.hpp"
#include "app/dump.hpp"
#include "engine/input.hpp"
#include "game/frontend/pausa.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/frontend/yatai.hpp"
#include "game/orders/exc.hpp"
#include "game/play/constructor.hpp"
#include "game/results/resultados.hpp"
#include "scenario.hpp"

namespace {

// One device's keys: the game button, the key that opens an order, activate, back, pause and
// the four focus directions.
struct Device {
  const char* name;
  int button, order, activate, back, pause, left, right;
};
void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

const Device kKeyboard{"keyboard", eng::kKeyUp, eng::kKeyDown, eng::kKeyEnter, eng::kKeyEscape,
                       eng::kKeyP, eng::kKeyLeft, eng::kKeyRight};
const Device kPad{"gamepad", eng::kPadA, eng::kPadY, eng::kPadA, eng::kPadB, eng::kPadStart,
                  eng::kPadLeft, eng::kPadRight};

// Plays through one device only. The built-in player decides; its game button becomes the
// device's button, and its taps become the keys for what it taps (the title, the order's icon
// and its close button). Every key is pressed for one frame and let go the next.
class KeysOnly {
 public:
  KeysOnly(test::Scenario& s, const Device& d) : s_(s), d_(d) {}

  void tap(int code) {
    send(code, true);
    s_.run(1);
    send(code, false);
    s_.run(1);
  }
  // Every key sent, as input-script lines.
  const std::string& script() const { return script_; }
  // Runs frames, the built-in player deciding, until `done` or `limit` frames have run.
  template <class Done>
  bool play_until(Done done, long limit) {
    for (long i = 0; i < limit; ++i) {
      if (done()) return let_go();
      scratch_.sample(s_.world().display());
      bot_.play(s_.world(), scratch_);
      scratch_.sample(s_.world().display());
      forward();
      s_.run(1);
    }
    return let_go() && done();
  }
  void idle_until_results(long limit) {
    for (long i = 0; i < limit && !s_.world().exists<game::resultados>(); ++i) s_.run(1);
  }

 private:
  // Queues a key for the next frame, and writes it down.
  void send(int code, bool down) {
    s_.session().key(code, down);
    script_ += std::to_string(s_.world().frame_number() + 1) + " key " + std::to_string(code) +
               (down ? " down\n" : " up\n");
  }
  // Lets go of the button the built-in player may still hold.
  bool let_go() {
    if (scratch_.key_held(eng::kKeyUp)) send(d_.button, false);
    scratch_.reset();
    return true;
  }
  void forward() {
    eng::World& w = s_.world();
    if (scratch_.key_pressed(eng::kKeyUp)) send(d_.button, true);
    if (scratch_.key_released(eng::kKeyUp)) send(d_.button, false);
    if (scratch_.pointer_pressed()) {
      const game::exc* e = w.find<game::exc>();
      tapped_ = e && e->abrir == 0 ? d_.order : d_.button;
      send(tapped_, true);
    }
    if (scratch_.pointer_released()) send(tapped_, false);
  }

  test::Scenario& s_;
  Device d_;
  eng::Input scratch_;  // what the built-in player asks for
  app::Autoplayer bot_;
  int tapped_ = 0;
  std::string script_;
};

std::string last_line(const std::string& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

class OneDevice : public testing::TestWithParam<Device> {};

TEST_P(OneDevice, PlaysFromTheTitleThroughASessionToPlayAgain) {
  const Device& d = GetParam();
  test::Scenario s(false);
  KeysOnly keys(s, d);
  s.run(30);
  game::yatai* stall = s.find<game::yatai>();
  ASSERT_TRUE(stall);

  // The focus onto the profile gear, its page opened and closed again.
  keys.tap(d.right);
  EXPECT_EQ(stall->foco, 2);
  keys.tap(d.activate);
  ASSERT_TRUE(s.find<game::pausa>());
  EXPECT_EQ(s.find<game::pausa>()->menu, game::pausa::Page::Profile);
  keys.tap(d.back);
  EXPECT_FALSE(s.world().exists<game::pausa>());
  EXPECT_EQ(stall->modo, 0);

  // Back onto the stall, and start.
  keys.tap(d.left);
  EXPECT_EQ(stall->foco, 0);
  keys.tap(d.activate);
  EXPECT_EQ(stall->modo, -1);
  auto* c = s.find<game::constructor>();
  ASSERT_TRUE(keys.play_until([&] { return c->inicio == game::StagePhase::Play; }, 1200));

  // The pause key opens the page and closes it.
  keys.tap(d.pause);
  ASSERT_TRUE(s.world().exists<game::pausa>());
  keys.tap(d.pause);
  EXPECT_FALSE(s.world().exists<game::pausa>());

  // Play until an order has been opened, closed and built on.
  bool opened = false;
  ASSERT_TRUE(keys.play_until(
      [&] {
        if (const game::exc* e = s.find<game::exc>(); e && e->abrir >= 2) opened = true;
        return opened && !s.world().exists<game::exc>() && c->cuentapiezas >= 8 &&
               !c->comanda.active();
      },
      20000))
      << d.name << ": " << c->cuentapiezas << " pieces";

  // Idle: the idle clock takes the lives and the results open.
  keys.idle_until_results(6000);
  game::resultados* r = s.find<game::resultados>();
  ASSERT_TRUE(r) << d.name;
  for (int i = 0; i < 600 && r->sacarb < 194; ++i) s.run(1);
  keys.tap(d.button);
  EXPECT_EQ(r->pulsar, 5) << "play again chosen";
  for (int i = 0; i < 300 && !s.world().exists<game::reinicio>(); ++i) s.run(1);
  game::reinicio* disc = s.find<game::reinicio>();
  ASSERT_TRUE(disc);
  EXPECT_EQ(disc->inicio, 0);
  for (int i = 0; i < 600 && !s.find<game::constructor>()->in_play(); ++i) s.run(1);
  EXPECT_EQ(s.find<game::constructor>()->inicio, game::StagePhase::Play) << "the new session plays";

  // The same keys as a script, on the command line from the same start: the same last frame
  // (once is enough: the pad's codes take the same way through the script).
  if (d.button != eng::kKeyUp) return;
  test::TempDir replay;
  test::save_with_tutorials_done(replay.path);
  std::ofstream(replay.file("keys.txt")) << keys.script();
  const std::string cmd = std::string(YATAI_BIN) + " --headless --seed 1 --lang en --data-dir " +
                          YATAI_BUILD_DIR + " --save-dir " + replay.path + " --input " +
                          replay.file("keys.txt") + " --frames " +
                          std::to_string(s.world().frame_number()) + " --dump " + replay.file("dump.jsonl");
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(last_line(replay.file("dump.jsonl")), app::dump_frame(s.world(), s.session().sounds(), {}));
}

INSTANTIATE_TEST_SUITE_P(Keys, OneDevice, testing::Values(kKeyboard, kPad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

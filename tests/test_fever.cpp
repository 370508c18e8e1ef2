// Crane charge and fever: the charge through landings and the lamp light-up, the fever
// cannon's timeline from the claw's transformation to its return, the game-start arrival of
// the hook head, the recovery ring's timing by difficulty, and the light band both sweeps use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "art/sprites.hpp"
#include "engine/pixmap.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"
#include "game/fever/efecto.hpp"
#include "game/fever/efectoX.hpp"
#include "game/fever/efectoencender.hpp"
#include "game/fever/pruebacanon.hpp"
#include "game/fever/pruebatran.hpp"
#include "game/fever/transol.hpp"
#include "game/play/agarre3.hpp"
#include "game/play/constructor.hpp"
#include "game/play/fallo2.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/sushi.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/marcos.hpp"
#include "game/stage/screenshake.hpp"
#include "game/stage/zoom.hpp"
#include "scenario.hpp"

namespace {

using game::constructor;
using game::efecto;
using game::efectoencender;
using game::fondo;
using game::gancho2;
using game::pruebacanon;
using game::pruebatran;
using game::sushi;
using game::transol;

bool has(const std::vector<std::string>& v, std::string_view name) {
  return std::find(v.begin(), v.end(), name) != v.end();
}

// Whether the sound started in the last frame.
bool heard(test::Scenario& s, std::string_view name) { return has(s.session().sounds(), name); }

// A session in play: the belts filled, the claw at rest (or parked, so that a full charge
// waits), nothing placed yet; on a 1080 x 1920 display unless told otherwise.
struct Play {
  test::TempDir dir;
  test::Scenario s;
  constructor* c = nullptr;
  fondo* f = nullptr;
  gancho2* k = nullptr;
  static app::Options options(const test::TempDir& d, int display_w, int display_h) {
    test::save_with_tutorials_done(d.path);
    app::Options o = test::scenario_options(d.path);
    o.display_w = display_w;
    o.display_h = display_h;
    return o;
  }
  explicit Play(bool park_claw, int display_w = 1080, int display_h = 1920)
      : s(options(dir, display_w, display_h)) {
    for (int i = 0; i < 300 && !s.find<constructor>()->in_play(); ++i) s.run(1);
    s.run(1);
    c = s.find<constructor>();
    f = s.find<fondo>();
    k = s.find<gancho2>();
    if (park_claw) k->gancho = game::ClawState::Parked;
  }
  eng::World& w() { return s.world(); }
  const game::fantasma* top() { return w().nearest<game::fantasma>(180, 0); }

  // Lets a piece of kind `kind` fall straight down at x until it lands, then lets the tower
  // settle; the sounds started until it landed.
  std::vector<std::string> drop(int kind, double x) {
    sushi* p = w().create<sushi>(x, 260);
    p->set_kind(kind);
    p->agarrado = 2;
    p->hspeed = p->vspeed = 0;
    game::g.guide = x;
    const eng::Ref<sushi> r = eng::World::ref(p);
    std::vector<std::string> sounds;
    for (int i = 0; i < 400 && w().get(r); ++i) {
      s.run(1);
      const auto& now = s.session().sounds();
      sounds.insert(sounds.end(), now.begin(), now.end());
    }
    EXPECT_EQ(w().get(r), nullptr) << "the piece never landed";
    s.run(30);
    return sounds;
  }
  // A drop onto the tower top, `offset` units to the side of it.
  std::vector<std::string> drop_on_top(int kind, double offset) {
    return drop(kind, top()->x + offset);
  }
};

TEST(FeverCharge, ThreePerfectPlacementsChargeFullyWithNormalOnesBetween) {
  Play p(true);
  ASSERT_TRUE(has(p.drop(game::kRice, 228), "snd_combo"));  // perfect on the base: 1
  ASSERT_DOUBLE_EQ(p.f->combo, 1);
  ASSERT_EQ(p.w().count<efectoencender>(), 1);
  // Rice and toppings alternate, so the stacking rule never breaks the charge.
  const struct {
    int kind;
    double offset;
    double combo_after;
    std::string_view sound;  // the charge sound this landing plays, if any
  } steps[] = {
      {game::kSalmon, 4, 1, ""}, {game::kRice, 0, 2, "snd_combo"}, {game::kTuna, -4, 2, ""},
      {game::kRice, 3, 2, ""},   {game::kCrab, -2, 3, "snd_combo2"},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(testing::Message() << "kind " << st.kind << " offset " << st.offset);
    const auto sounds = p.drop_on_top(st.kind, st.offset);
    EXPECT_DOUBLE_EQ(p.f->combo, st.combo_after);
    EXPECT_EQ(has(sounds, "snd_combo"), st.sound == "snd_combo");
    EXPECT_EQ(has(sounds, "snd_combo2"), st.sound == "snd_combo2");
  }
  // Fully charged: one light-up stays on the third lamp, its ring pulsing, the charge sound
  // repeating.
  ASSERT_EQ(p.w().count<efectoencender>(), 1);
  const efectoencender* e = p.w().find<efectoencender>();
  EXPECT_DOUBLE_EQ(e->x, efectoencender::lamp_x(3, p.k->rot));
  bool repeated = false, pulsed_back = false;
  for (int i = 0; i < 200; ++i) {
    p.s.run(1);
    repeated = repeated || heard(p.s, "snd_combo");
    pulsed_back = pulsed_back || e->radio3 < 0;
  }
  EXPECT_TRUE(repeated);
  EXPECT_TRUE(pulsed_back);
  EXPECT_EQ(p.w().count<efectoencender>(), 1);

  // At rest the claw turns it into fever; the pulse ends once the cannon has docked.
  p.k->gancho = game::ClawState::Ready;
  p.s.run(1);
  ASSERT_EQ(p.k->gancho, game::ClawState::Fever);
  int frames = 0;
  while (p.w().exists<efectoencender>() && frames < 400) {
    p.s.run(1);
    ++frames;
    const efectoencender* lit = p.w().find<efectoencender>();
    if (lit && p.w().exists<pruebacanon>()) {
      EXPECT_EQ(lit->borrar, 0);  // it pulses on until the cannon has docked
    }
  }
  EXPECT_FALSE(p.w().exists<efectoencender>());
  EXPECT_GT(frames, 100);  // the cannon docks after about 100 frames, then one more cycle
}

TEST(FeverCharge, AMisplacementClearsAPartChargeButNotAFullOne) {
  for (const double before : {2.0, 3.0}) {
    SCOPED_TRACE(testing::Message() << "charge " << before);
    Play p(true);
    p.drop(game::kRice, 228);
    p.f->combo = before;
    p.drop_on_top(game::kSalmon, 7);
    EXPECT_DOUBLE_EQ(p.f->vida, 2);
    EXPECT_DOUBLE_EQ(p.f->combo, before == 3 ? 3 : 0);
  }
}

TEST(LampLightUp, EndsAfterEightyTwoFramesOfChargeAndStandsStillWithoutCharge) {
  Play p(true);
  p.drop(game::kRice, 228);  // charge 1; the drop's helper ran 30 frames after the landing
  efectoencender* e = p.w().find<efectoencender>();
  ASSERT_NE(e, nullptr);
  EXPECT_DOUBLE_EQ(e->x, efectoencender::lamp_x(1, p.k->rot));
  const int so_far = static_cast<int>(std::round(e->radio / 0.8));
  // Without charge it waits where it stands; its sweep still shows.
  p.f->combo = 0;
  const double radio = e->radio;
  p.s.run(100);
  ASSERT_TRUE(p.w().exists<efectoencender>());
  EXPECT_DOUBLE_EQ(e->radio, radio);
  EXPECT_NE(e->surf_brillo, 0);
  // Back at charge 1 it finishes the frames it had left.
  p.f->combo = 1;
  p.s.run(82 - so_far - 1);
  ASSERT_TRUE(p.w().exists<efectoencender>());
  p.s.run(1);
  EXPECT_FALSE(p.w().exists<efectoencender>());
}

// A fever from the claw at rest with a full charge, over a one-piece tower.
struct Fever : Play {
  explicit Fever(int display_w = 1080, int display_h = 1920) : Play(false, display_w, display_h) {
    drop(game::kRice, 228);
    f->combo = 3;
    s.run(1);
    EXPECT_EQ(k->gancho, game::ClawState::Fever);
  }
};

TEST(FeverTimeline, TheCannonAndTheHeadTradePlacesThenThirtyShots) {
  Fever p;
  EXPECT_EQ(p.w().count<pruebacanon>(), 1);
  EXPECT_EQ(p.w().find<pruebatran>()->cambio, 0);
  EXPECT_FALSE(p.w().find<game::agarre3>()->visible);
  ASSERT_NE(p.w().find<transol>(), nullptr);
  EXPECT_EQ(p.w().find<transol>()->tran, 1);

  long frame = 0, docked = -1, cannon_gone = -1, head_gone = -1, sun_full = -1, first_shot = -1;
  int shots = 0;
  bool bars = false;
  while (p.k->sobre > 0 && frame < 1500) {
    p.s.run(1);
    ++frame;
    const pruebacanon* cannon = p.w().find<pruebacanon>();
    if (docked < 0 && cannon && cannon->vspeed == 0) docked = frame;
    if (cannon_gone < 0 && !cannon) cannon_gone = frame;
    if (head_gone < 0 && !p.w().exists<pruebatran>()) head_gone = frame;
    if (sun_full < 0 && !p.w().exists<transol>()) sun_full = frame;
    bars = bars || p.w().exists<game::marcos>();
    if (heard(p.s, "snd_disparocanon")) {
      if (++shots == 1) first_shot = frame;
      // A flash each side of the cannon.
      const auto flashes = p.w().all<game::efectoX>();
      ASSERT_EQ(flashes.size(), 2u);
      EXPECT_NE(flashes[0]->num, flashes[1]->num);
    }
  }
  EXPECT_EQ(docked, 32);
  EXPECT_NEAR(cannon_gone, 103, 5);
  EXPECT_NEAR(head_gone, 62, 3);
  EXPECT_NEAR(sun_full, 30, 2);
  EXPECT_TRUE(bars);
  // The shot clock checks every 3F while anything is still in transit.
  EXPECT_GE(first_shot, std::max(cannon_gone, head_gone));
  EXPECT_EQ(first_shot, 20 + 3 * eng::kFps);

  // The last shot is out; at the next tick the cannon leaves and the head comes back.
  while (!p.w().exists<pruebacanon>() && frame < 2000) {
    p.s.run(1);
    ++frame;
  }
  EXPECT_EQ(shots, 30);
  ASSERT_EQ(p.w().count<pruebacanon>(), 1);
  EXPECT_EQ(p.w().find<pruebatran>()->cambio, 1);
  double leftmost = 1000;
  bool hoisted = false;
  while (p.w().exists<pruebacanon>() && frame < 3000) {
    const pruebacanon* cannon = p.w().find<pruebacanon>();
    leftmost = std::min(leftmost, cannon->x);
    hoisted = hoisted || cannon->distancia == pruebacanon::kLifted;
    p.s.run(1);
    ++frame;
  }
  EXPECT_DOUBLE_EQ(leftmost, 71);
  EXPECT_TRUE(hoisted);
  // F after the cannon left: the sun shrinks back, the charge is spent, play resumes; the
  // head has handed the claw back by then.
  for (int i = 0; i < 120 && p.k->gancho == game::ClawState::Fever; ++i) p.s.run(1);
  EXPECT_EQ(p.k->gancho, game::ClawState::Ready);
  EXPECT_DOUBLE_EQ(p.f->combo, 0);
  EXPECT_FALSE(p.w().exists<pruebatran>());
  EXPECT_TRUE(p.w().find<game::agarre3>()->visible);
  ASSERT_NE(p.w().find<transol>(), nullptr);
  EXPECT_EQ(p.w().find<transol>()->tran, 2);
  p.s.run(40);
  EXPECT_FALSE(p.w().exists<transol>());
  EXPECT_FALSE(p.w().exists<game::marcos>());
}

// The arriving cannon drops from the top of the view, brakes, overshoots the mount by some 55
// units, rises back faster and faster past it, and docks with a jolt once a further frame at
// its speed would not bring it back down to the mount: at the mount, about half a second in.
TEST(FeverTimeline, TheArrivingCannonOvershootsRisesPastTheMountAndDocks) {
  const struct {
    int w, h;
  } displays[] = {{1080, 1920}, {400, 800}};
  for (const auto& d : displays) {
    SCOPED_TRACE(testing::Message() << d.w << "x" << d.h);
    Fever p(d.w, d.h);
    const pruebacanon* cannon = p.w().find<pruebacanon>();
    ASSERT_NE(cannon, nullptr);
    const eng::Ref<pruebacanon> r = eng::World::ref(cannon);
    const auto mount = [&] { return 161 + 3 * p.k->rot + 3 * std::fabs(p.k->movi); };
    double deepest = 0, highest = 0;
    int docked = -1;
    for (int frame = 1; frame < 60 && docked < 0 && p.w().get(r); ++frame) {
      p.s.run(1);
      deepest = std::max(deepest, cannon->y - mount());
      if (cannon->vspeed == 0) {
        docked = frame;
        EXPECT_DOUBLE_EQ(cannon->y, mount());
        EXPECT_DOUBLE_EQ(p.k->swing, 6);
      } else if (cannon->vspeed < 0) {  // on its way back up
        highest = std::min(highest, cannon->y - mount());
      }
    }
    EXPECT_NEAR(docked, 33, 3);
    EXPECT_NEAR(deepest, 55, 5);
    EXPECT_LT(highest, -10) << "it never rose past the mount";
  }
}

// Rice on rice outside an order spends the charge even in fever; the fever goes on, and the
// idle clock stands still meanwhile.
TEST(FeverTimeline, RiceOnRiceSpendsTheChargeButTheFeverGoesOn) {
  Fever p;
  p.c->restart_idle_clock();
  const int idle = p.c->timer[2];
  const double shots_left = p.k->sobre;
  p.c->ultimas = "21";
  p.drop_on_top(game::kRice, 0);
  EXPECT_DOUBLE_EQ(p.f->combo, 0);
  EXPECT_EQ(p.k->gancho, game::ClawState::Fever);
  EXPECT_DOUBLE_EQ(p.k->sobre, shots_left);  // no shot has gone yet: the cannon is still coupling
  EXPECT_EQ(p.c->timer[2], idle);
}

TEST(FeverTimeline, ShotsThatMissTheTowerCostNothing) {
  Fever p;
  for (int i = 0; i < 400 && !heard(p.s, "snd_disparocanon"); ++i) p.s.run(1);
  ASSERT_TRUE(heard(p.s, "snd_disparocanon"));
  // The next shot misplaced beside the tower top, the one after flying wide off the stage.
  const double top_x = p.top()->x;
  const double aims[] = {top_x + 8, 330};
  for (const double aim : aims) {
    SCOPED_TRACE(testing::Message() << "shot at " << aim);
    for (int i = 0; i < 40 && !heard(p.s, "snd_disparocanon"); ++i) p.s.run(1);
    sushi* shot = p.w().all<sushi>().back();
    ASSERT_EQ(shot->agarrado, 2);
    shot->x = aim;
    shot->hspeed = 0;
    const eng::Ref<sushi> r = eng::World::ref(shot);
    for (int i = 0; i < 200 && p.w().get(r); ++i) {
      p.s.run(1);
      EXPECT_FALSE(p.w().exists<game::screenshake>());
    }
    EXPECT_EQ(p.w().get(r), nullptr);
    EXPECT_DOUBLE_EQ(p.f->vida, 3);
  }
  EXPECT_GE(p.w().count<game::fallo2>(), 1);
}

TEST(HookHead, AtGameStartItArrivesAndHandsTheClawToPlay) {
  Play p(false);
  ASSERT_DOUBLE_EQ(p.c->cuenta, 0);
  const pruebatran* head = p.w().create<pruebatran>(0, 0);
  ASSERT_EQ(head->cambio, 2);
  EXPECT_DOUBLE_EQ(head->x, 247);
  const eng::Ref<pruebatran> r = eng::World::ref(head);
  int frames = 0;
  while (p.w().get(r) && frames < 100) {
    p.s.run(1);
    ++frames;
    if (p.w().get(r)) {
      EXPECT_FALSE(p.k->visible);
      EXPECT_EQ(p.k->gancho, game::ClawState::Parked);
    }
  }
  EXPECT_NEAR(frames, 36, 3);
  EXPECT_TRUE(p.k->visible);
  EXPECT_TRUE(p.w().find<game::agarre3>()->visible);
  EXPECT_EQ(p.k->gancho, game::ClawState::Ready);
  EXPECT_DOUBLE_EQ(p.k->angle, 0);
}

// A grab that closes on nothing over the belts: the claw dives, opens fully, and the press
// finds no piece between its fingers.
efecto* miss_a_grab(Play& p, double dificultad) {
  p.c->dificultad = dificultad;
  p.s.press();
  p.s.run(1);
  p.k->x = 120;
  p.s.release();
  p.s.run(14);
  p.s.press();
  p.s.run(1);
  p.s.release();
  for (int i = 0; i < 40 && !p.w().exists<efecto>(); ++i) p.s.run(1);
  for (efecto* e : p.w().all<efecto>())
    if (e->orientar == 1) return e;
  return nullptr;
}

TEST(RecoveryRing, GrowsToTwentyLessTheDifficultyThenClosesIn) {
  for (const double d : {0.0, 5.0}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << d);
    Play p(false);
    efecto* ring = miss_a_grab(p, d);
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(p.w().count<efecto>(), 2);
    const eng::Ref<efecto> r = eng::World::ref(ring);
    double widest = 0;
    int closing = 0;
    for (int i = 0; i < 200 && p.w().get(r); ++i) {
      widest = std::max(widest, std::fabs(ring->radio));
      closing += ring->radio < 0;
      p.s.run(1);
    }
    EXPECT_DOUBLE_EQ(widest, 20 - d);
    EXPECT_GT(closing, 10);
    EXPECT_EQ(p.w().count<efecto>(), 0);  // the right-hand spark went long before
  }
}

TEST(RecoveryRing, ATapInTheClosingWindowSpeedsTheClawAnEarlyOneSpendsTheAttempt) {
  enum class Tap { Window, JustClosed, EarlyThenWindow, GrowingThenWindow };
  const struct {
    const char* why;
    Tap tap;
    double d;
    bool success;
  } rows[] = {
      {"in the window", Tap::Window, 0, true},
      {"in the window, difficulty 3", Tap::Window, 3, true},
      {"in the 3 frames after it closed", Tap::JustClosed, 0, true},
      {"too early, then in the window", Tap::EarlyThenWindow, 0, false},
      {"while it grows, then in the window", Tap::GrowingThenWindow, 5, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    Play p(false);
    efecto* ring = miss_a_grab(p, row.d);
    ASSERT_NE(ring, nullptr);
    const eng::Ref<efecto> r = eng::World::ref(ring);
    const double v = p.k->velocidad;
    // Runs until `ready()` holds after a frame, then taps in the next one.
    auto tap_when = [&](auto ready) {
      for (int i = 0; i < 200 && p.w().get(r) && !ready(); ++i) p.s.run(1);
      ASSERT_NE(p.w().get(r), nullptr);
      p.s.press();
      p.s.run(1);
      p.s.release();
    };
    const auto window = [&] { return ring->radio < 0 && ring->radio + ring->radio2 >= -6; };
    switch (row.tap) {
      case Tap::Window: tap_when(window); break;
      case Tap::JustClosed: tap_when([&] { return ring->timer[0] > 0; }); break;
      case Tap::EarlyThenWindow:
        tap_when([&] { return ring->radio < 0 && ring->radio + ring->radio2 < -12; });
        EXPECT_EQ(ring->intento, 0);
        tap_when(window);
        break;
      case Tap::GrowingThenWindow:
        tap_when([&] { return ring->frame >= 5 && ring->radio > 2; });
        EXPECT_EQ(ring->intento, 1);
        tap_when(window);
        break;
    }
    if (row.success) {
      EXPECT_EQ(ring->brillo, 1);
      EXPECT_DOUBLE_EQ(p.k->velocidad, 1.2 + 0.05 * row.d);
      EXPECT_TRUE(heard(p.s, "snd_brillo"));
      EXPECT_TRUE(p.w().exists<game::zoom>());
      // The shine crosses the claw's body and ends.
      p.s.run(2);
      EXPECT_NE(ring->surf_brillo, 0);
      p.s.run(45);
      EXPECT_EQ(p.w().get(r), nullptr);
    } else {
      EXPECT_EQ(ring->brillo, 0);
      EXPECT_DOUBLE_EQ(p.k->velocidad, v);
      p.s.run(40);
      EXPECT_EQ(p.w().get(r), nullptr);  // gone 3 frames after the ring closed
    }
  }
}

// The lamps draw the light band 129 - r units down their 19-unit image, the claw's shine
// 51 - r down its 35-unit one, r running 0..65: each must see a band cross and leave.
TEST(LightBand, CrossesTheLampAndTheClawBodyAndIsGoneAtTheEnd) {
  const art::SpriteDef* band = nullptr;
  for (const art::SpriteDef& d : art::fever_sprites())
    if (std::string_view(d.name) == "spr_brillo") band = &d;
  ASSERT_NE(band, nullptr);
  eng::Pixmap p(static_cast<int>(std::ceil(band->w * band->density)),
                static_cast<int>(std::ceil(band->h * band->density)));
  band->paint(p, band->density, 0);
  // Whether any of the band shows in an image `h` units tall whose top is `down` units above
  // the band's origin, across the image's width `w`.
  const auto lit = [&](double down, double w, double h) {
    const int top = static_cast<int>(std::round((band->oy - down) * band->density));
    for (int y = std::max(top, 0); y < std::min(top + static_cast<int>(h * band->density), p.h); ++y)
      for (int x = 0; x < static_cast<int>(w * band->density); ++x)
        if (p.at(x, y)[3] > 8) return true;
    return false;
  };
  const struct {
    const char* who;
    double start, w, h;
  } sweeps[] = {{"lamp", 129, 11, 19}, {"claw", 51, 21, 35}};
  for (const auto& s : sweeps) {
    SCOPED_TRACE(s.who);
    int frames_lit = 0;
    for (int r = 0; r <= 65; ++r) frames_lit += lit(s.start - r, s.w, s.h);
    EXPECT_GT(frames_lit, 20);
    EXPECT_FALSE(lit(s.start - 65, s.w, s.h));
  }
  EXPECT_FALSE(lit(129, 11, 19));  // the lamp's sweep starts dark and slides in from below
}

}  // namespace

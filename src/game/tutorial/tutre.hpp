// tutre.hpp -- the recovery lesson, played once: at the first grab that closes on nothing the
// scene freezes and the player times three taps on a practice ring (efectotut); then the real
// recovery of that grab is granted and the save flag tutorialrecov is cleared.
#pragma once
#include "engine/canvas.hpp"
#include "engine/object.hpp"

namespace game {

class tutre : public eng::Object {
 public:
  static constexpr const char* kind_name = "tutre";
  // 0 waiting; 1 start asked for by the claw; 2 lesson running, scene frozen; 3 passed (set by
  // the practice ring).
  int activar = 0;
  eng::ImageId pausafondotut = 0;  // the frozen scene, shown while the lesson runs; 0 none

  ~tutre() override;
  // While the lesson runs the space bar restarts the whole game: the player's way out of it.
  void on_step() override;
  void on_draw() override;  // the frozen scene while the lesson runs
  void write_fields(eng::JsonWriter& w) const override;

 private:
  void freeze();
  void finish();
};

// The practice ring at the claw's jaws: it grows to 20 units, then closes in; a tap in its
// last 8 units (or in the 3 frames after it closes) lights one of three marks, an early tap
// spends that cycle's attempt. The third timed tap passes the lesson.
class efectotut : public eng::Object {
 public:
  static constexpr const char* kind_name = "efectotut";
  double radio = 0;     // signed radius: 0..20 growing, -20..0 closing in
  double radio2 = 0.5;  // ring speed, units per frame
  int intento = 1;      // 0 once an early tap has spent this cycle's attempt
  int brillo = 0;       // timed taps so far, 0..3

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  // 0: the grace after closing is over, the ring starts again (1 spaces out its cue sound).
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;

 private:
  void timed_tap();
};

}  // namespace game

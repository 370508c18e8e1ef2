// efectotut.hpp -- the recovery lesson's practice ring (see tutre.hpp): a twin of the recovery
// ring of play, always at difficulty 0, that counts the player's timed taps.
#pragma once
#include "engine/object.hpp"

namespace game {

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

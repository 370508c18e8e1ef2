// efecto.hpp -- the recovery ring, offered when a grab closes on nothing over the belts: a
// pair of sparks at the claw's jaws, and on the left one a ring that grows and then closes in;
// a tap as it closes gives the claw a burst of speed, with a shine over the claw's body.
#pragma once
#include "engine/canvas.hpp"
#include "engine/object.hpp"

namespace game {

class efecto : public eng::Object {
 public:
  static constexpr const char* kind_name = "efecto";
  int orientar = 1;    // 1 left of the claw (runs the ring), 0 right of it (decoration)
  double radio = 0;    // signed ring radius: positive growing, negative closing in
  double radio2 = 0.5; // ring speed, units per frame; after success the flare's pulse
  int intento = 1;     // 0 once a tap came too early: later taps do nothing
  int brillo = 0;      // 1 after a timed tap: the shine plays
  eng::ImageId surf_brillo = 0;  // the shine, kept to the claw's body; 0 none

  ~efecto() override;
  // The side comes from where it is created against the claw's x.
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  // Ends the ring after a missed chance.
  void on_timer(int n) override;
  void on_animation_end() override;
  void write_fields(eng::JsonWriter& w) const override;

  // The claw's jaws: 30 units along its downward axis from 13 units above its grip point.
  static eng::Vec2 jaws(const eng::Object& claw);

 private:
  void run_ring(double d, bool tap);
  void succeed(double d);
  void shine();
};

}  // namespace game

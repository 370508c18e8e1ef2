// tutre.hpp -- the recovery lesson, played once: at the first grab that closes on nothing the
// scene freezes and the player times three taps on a practice ring (efectotut.hpp); then the real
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

}  // namespace game

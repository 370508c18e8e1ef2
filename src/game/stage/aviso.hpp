// aviso.hpp -- the idle warning: pulsing exclamation marks over the tower top while the idle
// clock is about to take a life, one more mark for each life it has already taken.
#pragma once
#include "engine/object.hpp"

namespace eng {
class World;
}

namespace game {

class aviso : public eng::Object {
 public:
  static constexpr const char* kind_name = "aviso";
  int aviso = 1;       // warning level: the number of marks, 1..3
  double tamanio = 0;  // pulse speed, added to the scale every frame

  // Gone at once under a results screen or a restart transition.
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;

  // One more mark for a life the idle clock has taken; it never shows more than three.
  void raise();
};

// Clears the warning (a placement, an opened order, the results screen).
void remove_warnings(eng::World& w);

}  // namespace game

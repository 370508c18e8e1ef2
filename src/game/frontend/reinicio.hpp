// reinicio.hpp -- the restart transition: a red disc grows over the screen, the stage is
// rebuilt under it (this object survives), and it shrinks away over the new stage.
#pragma once
#include "engine/object.hpp"

namespace game {

class reinicio : public eng::Object {
 public:
  static constexpr const char* kind_name = "reinicio";
  int inicio = 0;     // 0: the new stage opens into play; 1: on the title
  double alto = 0;    // the disc's full radius
  double transi = 0;  // its radius now
  int cambio = 0;     // 0 growing, 1 shrinking

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game

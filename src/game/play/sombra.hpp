// sombra.hpp -- the placement flash: a light silhouette that blinks over the new tower top
// (dark over rice) for a moment after each placement and each step of an order.
#pragma once
#include "engine/world.hpp"

namespace game {

class fantasma;

class sombra : public eng::Object {
 public:
  static constexpr const char* kind_name = "sombra";
  eng::Ref<fantasma> madre;  // the tower piece it flashes on
  int parpadeo = 0;          // blink counter 0..13: shown while 7 or less

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game

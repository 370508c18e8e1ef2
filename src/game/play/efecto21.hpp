// efecto21.hpp -- the sparkle beside a perfectly placed piece; it rides down with the tower.
#pragma once
#include "engine/world.hpp"

namespace game {

class fantasma;

class efecto21 : public eng::Object {
 public:
  static constexpr const char* kind_name = "efecto21";

  void on_create() override;
  void on_step() override;
  void on_animation_end() override { remove(); }

 private:
  eng::Ref<fantasma> madre_;  // the tower piece it rides with
};

}  // namespace game

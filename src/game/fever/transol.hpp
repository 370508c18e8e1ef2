// transol.hpp -- the fever sun circle: at fever start the red sun swells over the whole sky
// with a cream sun appearing inside it; at fever end it shrinks back. The director's sky reads
// its radio to know when to paint the full fever sky itself.
#pragma once
#include "engine/object.hpp"

namespace game {

class transol : public eng::Object {
 public:
  static constexpr const char* kind_name = "transol";
  static constexpr double kSmall = 87;   // the red sun's halo
  static constexpr double kFull = 360;   // covers the whole view
  int tran = 1;          // 1 growing, 2 shrinking
  double radio = kSmall; // radius in stage units

  // Grows while the claw still has fever shots, shrinks otherwise.
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game

// agarre3.hpp -- the rear half of the claw's grip, drawn behind a carried piece so that the
// piece sits between the two halves. It copies the claw's place, frame and swing every frame.
#pragma once
#include "engine/object.hpp"

namespace game {

class agarre3 : public eng::Object {
 public:
  static constexpr const char* kind_name = "agarre3";

  void on_create() override;
  void on_step() override;
};

}  // namespace game

// fallo2.hpp -- a misplaced piece tumbling away from the tower and out of the stage.
#pragma once
#include "engine/object.hpp"

namespace game {

class fallo2 : public eng::Object {
 public:
  static constexpr const char* kind_name = "fallo2";

  void on_create() override;
  void on_step() override;
  void on_draw() override;  // itself, with its mark
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game

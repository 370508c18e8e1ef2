// guiasushi.hpp -- the tutorial's guide marker: it drops onto the tower top, fades there and,
// while the tutorial shows an order's reward, starts again from above.
#pragma once
#include "engine/object.hpp"

namespace game {

class guiasushi : public eng::Object {
 public:
  static constexpr const char* kind_name = "guiasushi";

  void on_create() override;
  void on_step() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game

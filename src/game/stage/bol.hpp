// bol.hpp -- the bowl as the title stall sets it in place: it pops up, turns over and drops
// back onto the statue, which then draws it.
#pragma once
#include "engine/object.hpp"

namespace game {

class bol : public eng::Object {
 public:
  static constexpr const char* kind_name = "bol";

  void on_create() override;
  void on_step() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game

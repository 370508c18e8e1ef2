// record.hpp -- the new-record stamp: it drops onto the results scroll from far above,
// shrinking to its size, and shakes the screen as it lands. The results screen draws it from
// then on.
#pragma once
#include "engine/object.hpp"

namespace game {

class record : public eng::Object {
 public:
  static constexpr const char* kind_name = "record";
  double tama = 12;  // drawing scale, falling to 1

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;
};

// The stamp's opacity, on the stamp and on the scroll alike.
inline constexpr double kStampAlpha = 0.8;

}  // namespace game

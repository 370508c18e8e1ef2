// yatai.hpp -- the title stall. It decides at every stage build whether there is a title at
// all: after a play-again restart it hands over to play at once.
#pragma once
#include "engine/object.hpp"

namespace game {

class yatai : public eng::Object {
 public:
  static constexpr const char* kind_name = "yatai";
  double mus = 1;  // the music setting

  void on_create() override;
  void on_step() override;
  void write_fields(eng::JsonWriter& w) const override;
};

}  // namespace game

// inicioPC.hpp -- the desktop boot: a fixed 1080 x 1920 window, English, no sound and no
// tutorials.
#pragma once
#include "engine/object.hpp"

namespace game {

class inicioPC : public eng::Object {
 public:
  static constexpr const char* kind_name = "inicioPC";
  void on_create() override;
};

}  // namespace game

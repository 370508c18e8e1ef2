// inicioPC.hpp -- the desktop boot: a fixed 1080 x 1920 picture (shown in a window fitted to
// the screen), the game button over the whole field, English, no sound and no tutorials.
#pragma once
#include "engine/object.hpp"

namespace game {

class inicioPC : public eng::Object {
 public:
  static constexpr const char* kind_name = "inicioPC";
  void on_create() override;
};

}  // namespace game

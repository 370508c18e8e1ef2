// suelo.hpp -- a floor block: pieces rest on its top edge (a resting piece's y is the block's y).
#pragma once
#include "engine/object.hpp"

namespace game {

class suelo : public eng::Object {
 public:
  static constexpr const char* kind_name = "suelo";
  void on_create() override;  // invisible: the belts and the bowl are what is seen
};

}  // namespace game

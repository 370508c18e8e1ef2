// menutran.hpp -- one of the two end pieces that fly off the title stall as it unfolds. It
// arcs away behind the stall, comes round in front of it and, on landing, moves the stall on
// to its next state. The left piece is the right one mirrored.
#pragma once
#include "engine/object.hpp"

namespace game {

class menutran : public eng::Object {
 public:
  static constexpr const char* kind_name = "menutran";

  void on_create() override;
  void on_step() override;
  void on_path_end() override;
};

}  // namespace game

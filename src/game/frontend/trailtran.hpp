// trailtran.hpp -- the fading trail behind a falling intro piece, one per frame of its fall:
// a piece's trail in all but the piece it follows.
#pragma once
#include "game/play/trail.hpp"

namespace game {

class trailtran : public trail {
 public:
  static constexpr const char* kind_name = "trailtran";

  // Takes the image, frame and angle of the nearest intro piece.
  void on_create() override;
};

}  // namespace game

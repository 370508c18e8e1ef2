#include "game/play/stage_layout.hpp"

#include "engine/world.hpp"
#include "game/play/suelo.hpp"
#include "game/play/transportar_dcha.hpp"
#include "game/play/transportar_izda.hpp"

namespace game {

void build_belts_and_floor(eng::World& w) {
  for (int i = 0; i < 5; ++i) {
    const double y = kBeltY[i];
    const bool right = i % 2 == 0;
    const double x0 = right ? kRightBeltX0 : kLeftBeltX0, x1 = right ? kRightBeltX1 : kLeftBeltX1;
    for (double x = x0; x < x1; x += kBlock) {
      if (right) {
        w.create<transportar_dcha>(x, y);
      } else {
        w.create<transportar_izda>(x, y);
      }
    }
  }
  // The floor stops one block short of each belt's downstream end, so that a piece hopping off
  // the end clears the floor before it comes down again.
  for (int i = 0; i < 5; ++i) {
    const bool right = i % 2 == 0;
    const double x0 = right ? kRightBeltX0 : kLeftBeltX0 + kBlock;
    const double x1 = right ? kRightBeltX1 - kBlock : kLeftBeltX1;
    for (double x = x0; x < x1; x += kBlock) w.create<suelo>(x, kBeltY[i]);
  }
  for (double x = kBaseFloorX0; x < kBaseFloorX1; x += kBlock) w.create<suelo>(x, kBaseFloorY);
}

}  // namespace game

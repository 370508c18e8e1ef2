// stage_layout.hpp -- where the five conveyor belts and the floor blocks stand.
//
// Belt surfaces (bottom to top) at y 557, 502, 446, 390, 334; the belts at 557, 446 and 334 run
// right, those at 390 and 502 run left. Right-running belts cover x 48..144 and left-running
// ones x 88..168, so a piece that hops off a belt's downstream end lands on the belt below
// (and off the bottom belt, out of the stage). Their floor blocks stop one block short of the
// downstream end (x 48..128 and 104..168). A floor block under the tower's bowl at y 304,
// x 176..296, catches the first piece of a tower.
#pragma once

namespace eng {
class World;
}

namespace game {

inline constexpr double kBeltY[5] = {557, 502, 446, 390, 334};
inline constexpr double kBlock = 16;  // width of a belt block and of a floor block
inline constexpr double kRightBeltX0 = 48, kRightBeltX1 = 144;
inline constexpr double kLeftBeltX0 = 88, kLeftBeltX1 = 168;
inline constexpr double kBaseFloorY = 304, kBaseFloorX0 = 176, kBaseFloorX1 = 296;

void build_belts_and_floor(eng::World& w);

}  // namespace game

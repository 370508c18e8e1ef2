// piece_motion.hpp -- the rules of a free piece's motion, frame by frame: friction, gravity,
// the belts' travel and the hop off a belt's end, a released piece's drift toward the tower's
// axis. The pieces move by them, and the built-in player foresees the pieces by them.
#pragma once

namespace game::piece {

inline constexpr double kBeltZone = 168;     // left of it a piece is a belt piece
inline constexpr double kStageBottom = 590;  // below it a piece has left the stage
inline constexpr double kGravity = 0.2;      // added to a falling piece's vertical speed
// Off a belt's downstream end a piece hops along the belt and up.
inline constexpr double kHopSpeed = 1.1, kHopRise = -2;

// A speed a frame later: 0.03 nearer 0. Both tests run in turn, so a speed comes to rest as a
// small positive remainder.
inline double friction(double speed) {
  if (speed > 0) speed -= 0.03;
  if (speed < 0) speed += 0.03;
  return speed;
}

// How far a piece standing on a belt that runs `dir` (1 right, -1 left, 0 none) travels this
// frame: 1 while the director's `mover` runs (a delivery sets the belts going), otherwise
// 0.15 x the difficulty, which at difficulty 0 is standing still.
inline double belt_travel(double dir, double mover, double dificultad) {
  if (mover == 0 && dificultad > 0) return dir * 0.15 * dificultad;
  return mover > 0 ? dir : 0;
}

// A released piece's x a frame later, drifting toward the tower's axis `guide` until it is
// within 5 of it.
inline double drift(double x, double guide) {
  if (x > guide + 5) x -= 0.26;
  if (x < guide - 5) x += 0.26;
  return x;
}

}  // namespace game::piece

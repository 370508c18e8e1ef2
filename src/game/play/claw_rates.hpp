// claw_rates.hpp -- where the claw stops and how fast it goes: the stage's stops, the speed
// factor v (`velocidad`) and the multiple of it each motion runs at, the crane's lean and bob,
// the cannon's pace. The claw moves by these; the recovery ring, the lessons and the built-in
// player reckon with the same numbers.
#pragma once

namespace game::claw {

// Stage units.
inline constexpr double kLeftStop = 58;
inline constexpr double kTowerLine = 178;  // a release left of it drops the claw
inline constexpr double kRightStop = 296;  // and its rest
inline constexpr double kDiveFloor = 574;
inline constexpr double kTop = 199;        // the grip at rest, before the lean and the bob
inline constexpr double kFeverY = 199;     // the cannon's height
inline constexpr double kFeverLeft = 168;  // the cannon bounces back right off it

// Each motion's speed is v times its rate, units per frame.
inline constexpr double kAimRate = 2;   // left while the button is held
inline constexpr double kBackRate = 3;  // right while held, back from the left stop
inline constexpr double kDiveRate = 3;
inline constexpr double kRiseRate = 6;
inline constexpr double kReturnRate = 3;   // right along the top
inline constexpr double kHomeRate = 6;     // home to the stop once the cannon has left
inline constexpr double kThrowRate = 1.4;  // a released piece, thrown right
// The push the swing takes each frame the claw travels (up to a 30-degree lean), for v.
inline double swing_push(double v) { return v / 4; }
// The swing's kick, also v times a rate: back at the stop leaning left, and at each shot.
inline constexpr double kStopSwingRate = 6;
inline constexpr double kShotSwingRate = 4;

// v, set at the right stop: 0.5 at difficulty 0 up to 1.0 at difficulty 5.
inline double base_speed(double dificultad) { return 0.5 + 0.1 * dificultad; }
// v after a timed recovery tap, until the claw next reaches the right stop.
inline double recovered_speed(double dificultad) { return 1.2 + 0.05 * dificultad; }
// The least v of a claw that comes back up empty.
inline constexpr double kEmptySpeed = 0.8;

// Where the claw hangs at rest, swaying with the cable's swung lean `rot`.
inline double rest_x(double rot) { return kRightStop - 3 * rot; }

// The crane cable's lean at x, before the swing: 2 at the left stop, 0 at x 216.
inline double lean(double x) { return 2 - (x - kLeftStop) / 79; }
// How far the cable's end hangs below its mount for a lean and a bob.
double lean_drop(double rot, double movi);
// The grip's rest height at x for the crane's bob `movi` (the cable's lean before the swing).
double rest_height(double x, double movi);
// The crane's bob a frame later: it swells from 0.1 to 2, drops to -2 and dies away, every
// 150 frames.
double next_bob(double movi);

// The cannon's pace, held (left) or free (right): faster toward the tower's axis the further it
// is from it.
double cannon_pace(double x, double guide, bool toward_axis);
inline constexpr double kCannonBounce = 3;  // its kick off either limit
// Its kick a frame later: 0.1 less, and none once that would cross 0.
double kick_decay(double hspeed);

}  // namespace game::claw

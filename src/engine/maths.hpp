// maths.hpp -- the sine, cosine, arc tangent and hypotenuse that play computes with: the
// engine's own, made of IEEE additions, multiplications, divisions and square roots alone, so
// that every build (the native game, the browser's WebAssembly) reaches the same state to the
// last bit, where the systems' libraries differ. Each result is the double nearest the exact
// value (unless that value lies within about 2^-100 of itself of the midpoint between two
// doubles: too rare a case to meet). Pictures and sound, which never feed play, may keep the
// system's functions.
#pragma once

namespace eng {

struct SinCos {
  double sin, cos;
};

double sin(double x);
double cos(double x);
// Both at once, each exactly as sin(x) and cos(x) give it.
SinCos sincos(double x);
double atan2(double y, double x);
double hypot(double x, double y);

}  // namespace eng

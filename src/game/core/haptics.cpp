#include "game/core/haptics.hpp"

#include "engine/feedback.hpp"
#include "engine/world.hpp"
#include "game/core/ajustes.hpp"
#include "game/core/globals.hpp"
#include "game/frontend/pausa.hpp"

namespace game {

namespace {

struct Pulse {
  int ms;
  double strength;
};

// A tap of the fingers, a firm knock, a long jolt, a swell.
Pulse pulse(Buzz b) {
  switch (b) {
    case Buzz::Grab: return {12, 0.35};
    case Buzz::Perfect: return {25, 0.6};
    case Buzz::LifeLost: return {90, 1};
    case Buzz::Fever: return {160, 0.8};
  }
  return {0, 0};
}

}  // namespace

void buzz(const eng::World& w, Buzz b) {
  if (!setup.feedback || ajustes().vibrar != 1 || w.exists<pausa>()) return;
  const Pulse p = pulse(b);
  setup.feedback->vibrate(p.ms, p.strength);
}

}  // namespace game

// world_parts.hpp -- an engine world with empty banks, a virtual clock and its own input: what
// the runtime's tests build their objects in.
#pragma once
#include "engine/world.hpp"

namespace test {

struct WorldParts {
  eng::SpriteBank sprites;
  eng::FontBank fonts;
  eng::Mixer mixer;
  eng::PathBank paths;
  eng::VirtualClock clock;
  eng::Input input;
  eng::Canvas canvas{sprites, fonts};
  eng::World world{canvas, mixer, clock, input, paths};
};

}  // namespace test

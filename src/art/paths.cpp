// paths.cpp -- the game's paths.
#include "art/paths.hpp"

#include "engine/path.hpp"

namespace art {

void build_paths(eng::PathBank& /*bank*/) {}

}  // namespace art

#include "game/core/globals.hpp"

namespace game {

Globals g;
Setup setup;

}  // namespace game

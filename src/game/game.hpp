// game.hpp -- the game's entry points for a platform: installing it into a runtime world
// (stage builder, restart hook) and what the state dump shows of it.
#pragma once
#include <vector>

namespace eng {
class World;
class JsonWriter;
}  // namespace eng

namespace game {

struct LaunchOptions {
  bool start_play = false;  // open the first stage as a play-again restart does
};

// Prepares the world to run the game and builds the first stage.
void start(eng::World& w, const LaunchOptions& opts);

// The kinds whose single object the state dump shows as a block of its fields.
const std::vector<const char*>& dump_singletons();
void dump_globals(eng::JsonWriter& w);

}  // namespace game

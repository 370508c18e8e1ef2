// game.hpp -- the game's entry points for a platform: installing it into a runtime world
// (stage builder, restart hook) and the globals the state dump shows (its kinds: kinds.hpp).
#pragma once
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

void dump_globals(eng::JsonWriter& w);

}  // namespace game

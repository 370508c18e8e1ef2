// sounds.hpp -- every sound of the game: a synthesiser recipe per `snd_` name, rendered at
// start-up, levelled and registered in the mixer.
#pragma once
#include <string>
#include <vector>

#include "art/synth.hpp"
#include "engine/mixer.hpp"

namespace art {

enum class Use {
  kOnce,   // an effect: starts and ends in silence
  kLoop,   // machinery that the game loops: seamless, in the effects group
  kMusic,  // the title's loops: seamless, outside the effects group (the music setting rules them)
};

struct Sound {
  std::string name;
  Use use;
  Pcm pcm;
};

// Renders every sound, levelled for its use, in name order.
std::vector<Sound> render_sounds();
// Renders every sound and registers it in the mixer; music stays out of the effects group.
void build_sounds(eng::Mixer& m);

}  // namespace art

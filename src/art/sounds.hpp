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

// The recipes, in name order: how many, each one's name and use, and its sound rendered and
// levelled for its use (a pure function of i: any thread may render any recipe).
int sound_count();
const char* sound_name(int i);
Use sound_use(int i);
Pcm render_sound(int i);

// Renders every sound, levelled for its use, in name order.
std::vector<Sound> render_sounds();
// Renders every sound and registers it in the mixer; music stays out of the effects group.
void build_sounds(eng::Mixer& m);

// The mix's output level. Each sound alone may peak at -3 dBFS, and the busiest moments (a
// fever's thirty shots and falling pieces over the belts and the claw) add up to more than
// twice that: 7 dB down, they still stay under the mixer's limiter.
inline constexpr double kMixLevel = 0.45;

}  // namespace art

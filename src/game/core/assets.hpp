// assets.hpp -- the game's images, fonts and sounds by name, and the sound calls the objects
// use. The banks are filled once at start-up (install_assets) and live for the run.
#pragma once
#include <string_view>

namespace eng {
class SpriteBank;
class FontBank;
class Mixer;
}  // namespace eng

namespace game {

void install_assets(const eng::SpriteBank& sprites, const eng::FontBank& fonts, eng::Mixer& mixer);

int spr(std::string_view name);  // sprite id; an unknown name aborts
int fnt(std::string_view name);  // font id
int snd(std::string_view name);  // sound id
eng::Mixer& mixer();

// The machinery loops: the crane's motor and the belts at their five speeds.
inline constexpr const char* kMachinery[] = {"snd_motor0", "snd_cinta1", "snd_cinta2",
                                             "snd_cinta3", "snd_cinta4", "snd_cinta5"};

// Sound effects. A set gain is always multiplied by the sound setting `sonido`.
void play(std::string_view name);
void play_at(std::string_view name, double gain);  // set the gain, then play
void loop(std::string_view name);                  // start looping unless it already plays
void stop(std::string_view name);
bool playing(std::string_view name);
void fade(std::string_view name, double gain, double ms);  // gain as given (callers multiply)

}  // namespace game

// assets.hpp -- the game's images, fonts and sounds by name, and the sound calls the objects
// use. The banks are filled once at start-up (install_assets) and live for the run.
#pragma once
#include <string_view>

#include "engine/name_index.hpp"
#include "engine/view.hpp"

namespace eng {
class SpriteBank;
class FontBank;
class Mixer;
}  // namespace eng

namespace game {

void install_assets(const eng::SpriteBank& sprites, const eng::FontBank& fonts, eng::Mixer& mixer);

namespace detail {
extern eng::NameIds sprite_ids;  // the names spr() has looked up
int sprite_id(eng::AssetName name);
}  // namespace detail

// The sprite id of a name; an unknown name aborts. Each name is looked up in the bank once:
// a literal finds its id again at once, any other text after one comparison.
inline int spr(eng::AssetName name) {
  if (name.literal()) {
    if (const int id = detail::sprite_ids.find(name); id >= 0) return id;
  }
  return detail::sprite_id(name);
}
// The rectangle, in stage units, that sprite `id` covers drawn unturned at (x, y) at this scale.
eng::Rect sprite_rect(int id, double x, double y, double sx = 1, double sy = 1);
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

/*
 * Resolves asset names to ids and passes sound calls to the mixer, through borrowed pointers that
 * install_assets sets. It must run first, since no function here checks them for null. Sprite ids
 * are kept after their first lookup; font and sound names are looked up on each call.
 */
#include "game/core/assets.hpp"

#include <algorithm>
#include <cmath>

#include "engine/font.hpp"
#include "engine/mixer.hpp"
#include "engine/sprite.hpp"
#include "game/core/globals.hpp"

namespace game {

namespace {
const eng::SpriteBank* g_sprites = nullptr;
const eng::FontBank* g_fonts = nullptr;
eng::Mixer* g_mixer = nullptr;
}  // namespace

namespace detail {

eng::NameIds sprite_ids;

int sprite_id(eng::AssetName name) {
  const int kept = sprite_ids.find(name);
  // Text that is not a literal has its kept id confirmed against the bank's own name; a mismatch
  // looks it up afresh.
  if (kept >= 0 && (name.literal() || g_sprites->get(kept).name == name.text())) return kept;
  const int id = g_sprites->id(name.text());
  sprite_ids.keep(name, id);
  return id;
}

}  // namespace detail

void install_assets(const eng::SpriteBank& sprites, const eng::FontBank& fonts, eng::Mixer& m) {
  // Ids kept from an earlier bank could name other sprites in this one.
  detail::sprite_ids.clear();  // the ids are the bank's
  g_sprites = &sprites;
  g_fonts = &fonts;
  g_mixer = &m;
}

eng::Rect sprite_rect(int id, double x, double y, double sx, double sy) {
  const eng::Sprite& s = g_sprites->get(id);
  const double x1 = x - s.origin_x * sx, x2 = x + (s.w - s.origin_x) * sx;
  const double y1 = y - s.origin_y * sy, y2 = y + (s.h - s.origin_y) * sy;
  // A negative scale swaps the edges: w 10, origin 2, x 100, sx -1 gives x1 102, x2 92, so left
  // 92, width 10.
  return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
}

int fnt(std::string_view name) { return g_fonts->id(name); }
int snd(std::string_view name) { return g_mixer->id(name); }
eng::Mixer& mixer() { return *g_mixer; }

void play(std::string_view name) { g_mixer->play(snd(name)); }

void play_at(std::string_view name, double gain) {
  const int s = snd(name);
  // With `sonido` 0 the sound still plays, at gain 0.
  g_mixer->set_gain(s, gain * g.sonido);
  g_mixer->play(s);
}

void loop(std::string_view name) {
  const int s = snd(name);
  // Repeated calls leave a running loop alone.
  if (!g_mixer->playing(s)) g_mixer->play(s, true);
}

void stop(std::string_view name) { g_mixer->stop(snd(name)); }
bool playing(std::string_view name) { return g_mixer->playing(snd(name)); }
void fade(std::string_view name, double gain, double ms) { g_mixer->set_gain(snd(name), gain, ms); }

}  // namespace game

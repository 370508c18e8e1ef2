#include "game/results/share_card.hpp"

#include <algorithm>
#include <cmath>

#include "engine/sprite.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/language.hpp"
#include "game/core/palette.hpp"
#include "game/core/texts.hpp"
#include "game/play/piece_marks.hpp"
#include "game/play/sushi.hpp"
#include "game/results/levels.hpp"

namespace game {

namespace {

constexpr double kW = 270, kH = 480;  // the card in units, as the play framing on a 9:16 phone
constexpr eng::Color kBands[] = {{121, 173, 163}, {134, 190, 170}, {189, 203, 177}, {217, 212, 183},
                                 {238, 210, 181}, {239, 197, 168}, {240, 177, 150}, {242, 157, 133}};
constexpr eng::Color kBrown{102, 92, 71};

// The little tower in its bowl: rice and toppings taking turns, as a good stack goes.
void draw_tower(eng::Canvas& c) {
  constexpr int kinds[] = {kRice, kSalmon, kRice, kTuna, kRice, kAvocado, kRice, kRoe};
  double foot = 396;
  c.sprite(spr("spr_bol"), 0, 62, 410, 1.3, 1.3);
  for (const int k : kinds) {
    const int s = kind_sprite(k);
    c.sprite_flat(s, 0, 62, foot + 1, 1.13 * 1.3, 1.17 * 1.3, 0, kPieceOutline, 0.5);
    c.sprite(s, 0, 62, foot, 1.3, 1.3);
    draw_mark(c, s, 62, foot, 1.3, 1.3, 0);
    foot -= (c.sprites().get(s).h - 1) * 1.3;
  }
}

// A label and its figure, centred on the card's column.
double figure(eng::Canvas& c, double y, const std::string& label, double value) {
  const int font = fnt("fnt_resul");
  c.text(font, 190, y, label, eng::HAlign::Center, eng::VAlign::Top, 1, 1, 0, kBrown);
  c.text(font, 190, y + 12, whole_text(value), eng::HAlign::Center, eng::VAlign::Top, 1.4, 1.4, 0, kSunRed);
  return y + 36;
}

}  // namespace

eng::Pixmap paint_share_card(const eng::Canvas& game, const SessionCard& card) {
  // The game's density (the picture's own scale to 1080 x 1920), so that the sprites painted
  // for the game serve the card too.
  const double fit = std::min(game.surface_w() / 1080.0, game.surface_h() / 1920.0);
  const int w = std::max(1, static_cast<int>(std::lround(1080 * fit)));
  const int h = std::max(1, static_cast<int>(std::lround(1920 * fit)));
  eng::Canvas c(game.sprites(), game.fonts());
  c.begin_frame({0, 0, kW, kH}, w, h);
  c.clear(kBands[0]);
  for (int i = 0; i < 8; ++i) c.rect(0, kH * i / 8, kW, kH * (i + 1) / 8 + 1, kBands[i]);
  c.circle(135, 250, 96, kSunRed, 0.3);
  c.circle(135, 250, 90, kSunRed);
  c.sprite(spr("spr_tablamenu"), 0, 135, 48, 3, 3);

  // The session on paper.
  c.rect(128, 96, 252, 372, kTealDark, 0.35);
  c.rect(124, 92, 248, 368, kCreamLight);
  double y = 104;
  y = figure(c, y, lang_text(g.idioma, 13), card.pieces);
  y = figure(c, y, lang_text(g.idioma, 14) + " " + lang_text(g.idioma, 15), card.perfect);
  y = figure(c, y, lang_text(g.idioma, 16) + " " + lang_text(g.idioma, 17), card.orders);
  const int font = fnt("fnt_resul");
  c.text(font, 186, y + 4, text(Text::Total), eng::HAlign::Center, eng::VAlign::Top, 2, 2, 0, kBrown);
  c.text(font, 186, y + 30, whole_text(card.points), eng::HAlign::Center, eng::VAlign::Top, 2.6, 2.6, 0,
         kSunRed);

  // The level on its medallion.
  c.text(font, 186, 384, lang_text(g.idioma, 4), eng::HAlign::Center, eng::VAlign::Top, 1, 1, 0, kTealDark);
  c.sprite(spr("spr_arroz1"), 0, 186, 418, 1.6, 1.6);
  c.text(font, 186, 418, whole_text(shown_level(card.level)), eng::HAlign::Center, eng::VAlign::Middle, 1.6,
         1.6, 0, kTeal);
  draw_tower(c);

  // The day's challenge, across the foot of the card.
  if (!card.challenge.empty()) {
    c.rect(0, 446, kW, 472, kTealDark, 0.8);
    c.text(font, 135, 459, card.challenge, eng::HAlign::Center, eng::VAlign::Middle, 1, 1, 0, kCreamLight);
  }
  c.end_frame();
  return c.render_last_frame();
}

std::string share_line(const SessionCard& card) {
  return std::string(text(Text::ShareLine)) + " " + text(Text::Total) + " " + whole_text(card.points) +
         ", " + lang_text(g.idioma, 13) + " " + whole_text(card.pieces) + ", " + lang_text(g.idioma, 4) +
         " " + whole_text(shown_level(card.level));
}

}  // namespace game

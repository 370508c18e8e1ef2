/*
 * Runs the achievements and leaderboards pages as one object, with pantalla choosing between them
 * (1 is achievements). A pending request at the services leads open_service_screen() to create it,
 * and close() clears that request. Each step handles keys first and the pointer after; both act
 * through press(), which may remove the object, so callers test alive() before going on. pulsar
 * carries a touch and foco the key focus between steps, and drawing reads both. The page button's
 * box is worked out separately for focus, touch and drawing, so the three must be changed
 * together.
 */
#include "game/results/servicios.hpp"

#include <string>
#include <vector>

#include "engine/game_services.hpp"
#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/language.hpp"
#include "game/core/palette.hpp"
#include "game/core/texts.hpp"
#include "game/frontend/controls.hpp"
#include "game/results/levels.hpp"
#include "game/results/logros.hpp"

namespace game {

namespace {
constexpr eng::Color kLocked{121, 140, 134};

// Also the number of scores asked for on each leaderboard and the height of its panel, so a change
// here reaches both pages.
constexpr int kPerPage = 10;
constexpr double kHeader = 48;  // the band with the title and the back button
constexpr double kRow = 38;     // one achievement
constexpr double kPageButtonW = 60, kPageButtonH = 32;
constexpr double kDescriptionScale = 0.9;

// Zero doubles as "nothing touched" in pulsar and "no focus" in foco, so real buttons start at 1.
enum Button { kNone = 0, kBack = 1, kPrevious = 2, kNext = 3 };

// The edges themselves count as outside.
bool inside(double px, double py, double x1, double y1, double x2, double y2) {
  return x1 < px && px < x2 && y1 < py && py < y2;
}

// Breaks a text at spaces into lines no wider than `width` at `scale`.
std::string wrap(const eng::Canvas& cv, int font, const std::string& text, double width,
                 double scale) {
  std::string out, line;
  size_t start = 0;
  // `<=` lets an empty last word through and still ends: for "ab cd" start goes 0, 3, 6, and 6 is
  // past the size of 5.
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::string longer = line.empty() ? word : line + " " + word;
    // An empty line takes its word whatever the width, so a word too wide for the limit stands on
    // a line of its own and overhangs instead of being split.
    if (!line.empty() && cv.text_width(font, longer) * scale > width) {
      out += line + "\n";
      line = word;
    } else {
      line = longer;
    }
    start = end + 1;
  }
  return out + line;
}

const char* title(int pantalla) {
  return text(pantalla == 1 ? Text::AchievementsTitle : Text::LeaderboardsTitle);
}

// Without services every achievement reads as locked.
bool unlocked(int n) {
  return setup.services && setup.services->unlocked(achievement_id(n));
}

}  // namespace

// Does nothing while a screen exists, so calling it repeatedly during one request opens one
// screen. The request is left pending here.
void open_service_screen(eng::World& w) {
  if (!setup.services || w.exists<servicios>()) return;
  const eng::GameServices::Screen asked = setup.services->requested_screen();
  if (asked == eng::GameServices::Screen::None) return;
  w.create<servicios>(0, 0)->pantalla = asked == eng::GameServices::Screen::Achievements ? 1 : 2;
}

void servicios::on_create() {
  depth = -95;  // in front of the menu pages, so that it opens from the profile page too
  pagina = 0;
  pulsar = 0;
}

// The buttons of the open page, for the keys' focus.
std::vector<Focusable> buttons(const eng::Rect& v, int pantalla, int pagina) {
  std::vector<Focusable> out = {back_button_focus(kBack, v.x, v.y)};
  if (pantalla != 1) return out;
  // In a view 270 by 480 at the origin the button spans y 442 to 474, and the one to the next page
  // x 200 to 260.
  const double y1 = v.y + v.h - kPageButtonH - 6, y2 = v.y + v.h - 6;
  if (pagina == 1) {
    out.push_back({kPrevious, v.x + 10, y1, v.x + 10 + kPageButtonW, y2});
  } else {
    out.push_back({kNext, v.x + v.w - 10 - kPageButtonW, y1, v.x + v.w - 10, y2});
  }
  return out;
}

// The back button answers over the whole 48-unit corner, wider than its sprite, and has no lower
// bound on x or y. The page buttons exist on achievements alone, one at a time.
int servicios::button_at(double px, double py) const {
  const eng::Rect& v = world().display().view;
  if (px < v.x + 48 && py < v.y + 48) return kBack;
  if (pantalla != 1) return kNone;
  const double y1 = v.y + v.h - kPageButtonH - 6, y2 = v.y + v.h - 6;
  if (pagina == 1 && inside(px, py, v.x + 10, y1, v.x + 10 + kPageButtonW, y2)) return kPrevious;
  if (pagina == 0 && inside(px, py, v.x + v.w - 10 - kPageButtonW, y1, v.x + v.w - 10, y2)) {
    return kNext;
  }
  return kNone;
}

void servicios::close() {
  play("snd_click3");
  // Were the request left pending, the next call to open_service_screen() would create the screen
  // again.
  if (setup.services) setup.services->clear_requested_screen();
  remove();
}

// Codes 0 and -1, from a touch that hit nothing or was cancelled, fall through to the default and
// change no page. Back returns at once because the object has been removed.
void servicios::press(int button) {
  switch (button) {
    case kBack: close(); return;
    case kPrevious: play("snd_click2"); pagina = 0; break;
    case kNext: play("snd_click2"); pagina = 1; break;
    default: break;
  }
  // The focus stays on the page button, which moves to the other side.
  if (foco == kPrevious || foco == kNext) foco = pagina == 0 ? kNext : kPrevious;
}

// Returns whether the screen closed.
bool servicios::keys() {
  const eng::Input& in = world().input();
  if (in.pointer_pressed()) foco = 0;
  // This includes -1, so a cancelled touch also blocks the keys until it is released.
  if (pulsar != 0) return false;  // a touch holds a button
  if (back_pressed(in)) {
    close();
    return true;
  }
  if (const Nav nav = focus_move(in)) {
    play("snd_click");
    // With no focus yet, the first direction key lands on the back button whatever its direction.
    foco = foco == 0 ? kBack : move_focus(buttons(world().display().view, pantalla, pagina), foco, nav);
  } else if (activate_pressed(in)) {
    // Activating with nothing focused counts as back. The return value then tells on_step()
    // whether the press removed the object.
    press(foco != 0 ? foco : kBack);
    return !alive();
  }
  return false;
}

void servicios::on_step() {
  const eng::Input& input = world().input();
  if (keys()) return;
  // The release is handled before the held test below, since that test returns once the pointer is
  // up.
  if (input.pointer_released()) {
    press(pulsar);
    if (!alive()) return;
    pulsar = 0;
  }
  if (!input.pointer_held()) return;
  // A press acts only if it began on a button and ends on it; leaving the button cancels it.
  const int under = button_at(input.pointer_x(), input.pointer_y());
  if (pulsar == 0 && under != kNone) {
    play("snd_click");
    pulsar = under;
  } else if (pulsar == 0 || under != pulsar) {
    // -1 lasts until release. Press next (3), slide off and pulsar becomes -1; sliding back finds
    // 3 unequal to -1 and keeps it there. A touch that starts on empty space is cancelled the same
    // way, so dragging it onto a button does nothing.
    pulsar = -1;
  }
}

void servicios::on_draw() {
  eng::Canvas& cv = world().canvas();
  const eng::Rect& v = world().display().drawn;
  // One unit beyond the view on each side, so the fill covers its edges.
  cv.rect(v.x - 1, v.y - 1, v.x + v.w + 1, v.y + v.h + 1, kTeal);
  cv.rect(v.x - 1, v.y - 1, v.x + v.w + 1, v.y + kHeader, kCreamLight);
  cv.text(fnt("fnt_resul"), v.x + v.w / 2 + 12, v.y + kHeader / 2, title(pantalla),
          eng::HAlign::Center, eng::VAlign::Middle, 1, 1, 0, kTeal);
  cv.sprite(spr("spr_exit"), pulsar == kBack ? 1 : 0, v.x + 10, v.y + 10);
  if (pantalla == 1) {
    draw_achievements(v.x, v.y, v.w, v.h);
  } else {
    draw_leaderboards(v.x, v.y, v.w);
  }
  const std::vector<Focusable> items = buttons(v, pantalla, pagina);
  // foco 0 is no button's code, so no focus mark is drawn for it.
  if (const Focusable* f = find_focus(items, foco)) draw_focus(cv, *f);
}

void servicios::draw_achievements(double vx, double vy, double W, double H) {
  eng::Canvas& cv = world().canvas();
  const int name_font = fnt("fnt_resul"), text_font = fnt("fnt_base");
  const int icon = spr("spr_logro");
  int got = 0;
  // Each unlocked achievement adds 1, counted over both pages and not just the one shown.
  for (int n = 1; n <= kAchievements; ++n) got += unlocked(n);
  cv.text(name_font, vx + W - 10, vy + kHeader / 2, whole_text(got) + "/20", eng::HAlign::Right,
          eng::VAlign::Middle, 1, 1, 0, kSunRed);

  // Text starts 40 units in, right of the icon, and stops 10 short of the right edge, 4 inside the
  // row's box.
  const double text_x = vx + 40, text_w = W - 50;
  for (int i = 0; i < kPerPage; ++i) {
    // Achievements are numbered from 1: page 0 shows 1 to 10 and page 1 shows 11 to 20.
    const int n = pagina * kPerPage + i + 1;
    const bool open = unlocked(n);
    // The last row starts 48 + 6 + 9 * 38 = 396 units down and its box ends at 430, which must
    // stay above the page buttons.
    const double top = vy + kHeader + 6 + i * kRow;
    cv.rect(vx + 6, top, vx + W - 6, top + kRow - 4, open ? kCreamLight : kLocked);
    cv.sprite(icon, open ? 1 : 0, vx + 22, top + (kRow - 4) / 2);
    const eng::Color ink = open ? kTeal : kTealDark;
    cv.text(name_font, text_x, top + 2, achievement_name(n), eng::HAlign::Left, eng::VAlign::Top, 1, 1, 0, ink);
    // Wrapping is given the scale the text is drawn at, or the measured widths would not match.
    cv.text(text_font, text_x, top + 15,
            wrap(cv, text_font, achievement_description(n), text_w, kDescriptionScale), eng::HAlign::Left,
            eng::VAlign::Top, kDescriptionScale, kDescriptionScale, 0, ink);
  }
  draw_page_buttons(vx, vy, W, H);
}

void servicios::draw_page_buttons(double vx, double vy, double W, double H) {
  eng::Canvas& cv = world().canvas();
  const double y1 = vy + H - kPageButtonH - 6, y2 = vy + H - 6, mid = (y1 + y2) / 2;
  cv.text(fnt("fnt_resul"), vx + W / 2, mid, whole_text(pagina + 1) + "/2", eng::HAlign::Center,
          eng::VAlign::Middle, 1, 1, 0, kCreamLight);
  // The button to the other page, pressed onto its shadow while held.
  const bool next = pagina == 0;
  const double x1 = next ? vx + W - 10 - kPageButtonW : vx + 10;
  const bool held = pulsar == (next ? kNext : kPrevious);
  // While held, the face moves 3 units onto the place of the shadow, which is then not drawn.
  const double d = held ? 3 : 0;
  if (!held) cv.rect(x1 + 3, y1 + 3, x1 + kPageButtonW + 3, y2 + 3, kTealDark);
  cv.rect(x1 + d, y1 + d, x1 + kPageButtonW + d, y2 + d, kCream);
  // s mirrors the arrow, so its tip points right for the next page and left for the previous one.
  const double cx = x1 + kPageButtonW / 2 + d, cy = mid + d, s = next ? 1 : -1;
  cv.triangle(cx - 6 * s, cy - 8, cx + 8 * s, cy, cx - 6 * s, cy + 8, kTeal);
}

// A posted day as the player reads it: 14/03/2026 in Spanish, 2026-03-14 in English.
std::string shown_date(const std::string& iso) {
  // Length is the one check on the format; a text of another length is shown as it came.
  if (g.idioma != 1 || iso.size() != 10) return iso;
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

void servicios::draw_leaderboards(double vx, double vy, double W) {
  eng::Canvas& cv = world().canvas();
  const int font = fnt("fnt_resul"), small = fnt("fnt_base");
  // Best scores on the left, levels on the right, ten of each, each with the day it was set.
  struct Board {
    const char* id;
    int label;  // language key of its title
  };
  const Board boards[] = {{kBoardPoints, 5}, {kBoardLevel, 4}};
  // Two columns with gaps of 6 at both sides and between them: for W 270 each is 126 wide, at 6 to
  // 132 and 138 to 264.
  const double column = (W - 18) / 2;
  constexpr double kTitle = 30, kLine = 30, kDateScale = 0.85;
  for (int b = 0; b < 2; ++b) {
    const double x1 = vx + 6 + b * (column + 6), x2 = x1 + column, cx = (x1 + x2) / 2;
    const double top = vy + kHeader + 8;
    // The panel has room for ten lines however many scores there are, so both boards keep the same
    // height.
    cv.rect(x1, top, x2, top + kTitle + kLine * kPerPage + 6, kCreamLight);
    cv.text(font, cx, top + 15, lang_text(g.idioma, boards[b].label), eng::HAlign::Center,
            eng::VAlign::Middle, 1, 1, 0, kTeal);
    // Asked for again on every draw, so the lists follow whatever the services hold. Having no
    // services looks the same as having no scores.
    const std::vector<eng::GameServices::Score> scores =
        setup.services ? setup.services->best_scores(boards[b].id, kPerPage)
                       : std::vector<eng::GameServices::Score>{};
    if (scores.empty()) {
      cv.text(small, cx, top + kTitle + 22, text(Text::NoScoresYet),
              eng::HAlign::Center, eng::VAlign::Middle, 1, 1, 0, kTealDark);
    }
    for (size_t i = 0; i < scores.size(); ++i) {
      // The tenth line starts 30 + 4 + 270 = 304 below the panel's top and ends at 334, just
      // inside its 336.
      const double y = top + kTitle + 4 + kLine * static_cast<double>(i);
      // The rank is the position in the list, so it relies on the services returning the best
      // score first; equal scores get different ranks.
      cv.text(font, x1 + 6, y, whole_text(static_cast<double>(i + 1)) + ".", eng::HAlign::Left,
              eng::VAlign::Top, 1, 1, 0, kTealDark);
      cv.text(font, x2 - 6, y, whole_text(scores[i].value), eng::HAlign::Right, eng::VAlign::Top, 1,
              1, 0, i == 0 ? kSunRed : kTeal);
      if (!scores[i].date.empty()) {
        cv.text(small, x2 - 6, y + 12, shown_date(scores[i].date), eng::HAlign::Right,
                eng::VAlign::Top, kDateScale, kDateScale, 0, kTealDark);
      }
    }
  }
}

// pulsar and foco are written along with the page because they carry an unfinished touch and the
// key focus into the next step.
void servicios::write_fields(eng::JsonWriter& w) const {
  w.field("pantalla", pantalla).field("pagina", pagina).field("pulsar", pulsar);
  w.field("foco", foco);
}

}  // namespace game

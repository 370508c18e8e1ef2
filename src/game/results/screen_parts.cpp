/*
 * Turns a list of Control boxes into one chosen code per frame, and draws the header, buttons,
 * fields and texts that go with them. ScreenControls carries the held press and the key focus from
 * frame to frame, while the boxes come in anew with each call, so step and draw_focus need the
 * same list to agree. Layout starts from ServiceScreen::view, whose units the boxes and drawing
 * share. Text is edited and cut by code point, never by byte, and re-encoded through utf8.
 */
#include "game/results/screen_parts.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/font.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/palette.hpp"

namespace game {

namespace {

constexpr eng::Color kFaded{121, 140, 134};

// The borders themselves are outside, so two boxes that share an edge never both claim a point on
// it.
bool inside(const Control& c, double x, double y) { return c.x1 < x && x < c.x2 && c.y1 < y && y < c.y2; }

// The first enabled match wins, so list order decides between overlapping boxes. Returning 0 for a
// miss is why no control may have code 0.
int control_at(const std::vector<Control>& cs, double x, double y) {
  for (const Control& c : cs)
    if (c.enabled && inside(c, x, y)) return c.code;
  return 0;
}

std::vector<Focusable> focusables(const std::vector<Control>& cs) {
  std::vector<Focusable> out;
  for (const Control& c : cs)
    if (c.enabled) out.push_back({c.code, c.x1, c.y1, c.x2, c.y2});
  return out;
}

// The UTF-8 bytes of code point c.
std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    // For example, U+00F1 gives 0xc0 | 3 = 0xc3 here and then 0x80 | 0x31 = 0xb1.
    s += static_cast<char>(0xc0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xe0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    s += static_cast<char>(0xf0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (c & 0x3f));
  }
  return s;
}

// What a field of its kind takes: for a name, the printable characters the lettering has
// (ASCII and the Latin-1 letters); for a code, letters, digits, dashes and spaces.
bool takes(TextField::Kind kind, char32_t c) {
  if (kind == TextField::Kind::Code) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == ' ';
  }
  // The gaps leave out the control codes, the no-break space (0xa0) and the soft hyphen (0xad).
  return (c >= 0x20 && c < 0x7f) || (c >= 0xa1 && c <= 0xff && c != 0xad);
}

}  // namespace

eng::Rect ServiceScreen::view(int display_w, int display_h) {
  // At least 1 pixel each way, so a display of size zero divides safely.
  const double w = std::max(1, display_w), h = std::max(1, display_h);
  if (270 * h / w >= 480) return {0, 0, 270, 270 * h / w};
  const double wide = 480 * w / h;
  // The extra width is split evenly, which keeps units 0 to 270 in the middle: 1920 x 1080 gives a
  // view about 853.3 wide starting at x = -291.7.
  return {-(wide - 270) / 2, 0, wide, 480};
}

eng::Rect ServiceScreen::column(int display_w, int display_h) {
  const eng::Rect v = view(display_w, display_h);
  return {0, 0, 270, v.h};
}

int ScreenControls::step(const eng::Input& in, const std::vector<Control>& cs, bool typing, int primary) {
  if (in.pointer_pressed()) focus_ = 0;  // touch and mouse need no focus ring
  // Keys act only while no press is under way, so one gesture cannot choose two things.
  if (held_ == 0) {
    const bool back = typing ? in.key_pressed(eng::kKeyEscape) || in.key_pressed(eng::kPadB) || in.key_pressed(eng::kPadBack)
                             : back_pressed(in);
    if (back) return kBackControl;
    const std::vector<Focusable> fs = focusables(cs);
    if (const Nav nav = focus_move(in); nav && !fs.empty()) {
      play("snd_click");
      // With no focus shown the first move lands on the first enabled control, whatever its
      // direction.
      focus_ = focus_ == 0 ? fs.front().code : move_focus(fs, focus_, nav);
      return 0;
    }
    const bool act = typing ? in.key_pressed(eng::kKeyEnter) || in.key_pressed(eng::kPadA) : activate_pressed(in);
    // The focus is looked up again because its control may have been disabled or dropped since;
    // the press then falls through to the primary.
    if (act && find_focus(fs, focus_)) return focus_;
    if (act && primary != 0) return primary;
    if (act && !fs.empty()) {
      play("snd_click");
      focus_ = fs.front().code;
      return 0;
    }
  }
  if (in.pointer_released()) {
    // The control must still be enabled and under the pointer at release. A held_ of -1 never
    // chooses.
    const int chosen = held_ > 0 && control_at(cs, in.pointer_x(), in.pointer_y()) == held_ ? held_ : 0;
    held_ = 0;
    if (chosen) return chosen;
  }
  if (in.pointer_held()) {
    const int under = control_at(cs, in.pointer_x(), in.pointer_y());
    if (held_ == 0 && under != 0) {
      play("snd_click");
      held_ = under;
    } else if (held_ == 0 || under != held_) {
      // This sticks until the release: sliding back onto the control compares its code with -1 and
      // lands here again.
      held_ = -1;  // begun off every control, or slid off its own: nothing acts
    }
  }
  return 0;
}

void ScreenControls::draw_focus(eng::Canvas& cv, const std::vector<Control>& cs) const {
  const std::vector<Focusable> fs = focusables(cs);
  const Focusable* f = find_focus(fs, focus_);
  if (!f) return;
  if (f->code == kBackControl) {
    // The back control's box starts 40 units outside the column, so adding 40 returns to the
    // column's corner. Change this together with back_control.
    game::draw_focus(cv, back_button_focus(kBackControl, f->x1 + 40, f->y1 + 40));
  } else {
    game::draw_focus(cv, *f);
  }
}

void draw_panel(eng::Canvas& cv, const eng::Rect& v, const char* title, bool back_held) {
  // The bands cover the canvas's whole view, not just the column, with one unit to spare so that
  // no edge shows.
  const eng::Rect& all = cv.view();
  cv.rect(all.x - 1, all.y - 1, all.x + all.w + 1, all.y + all.h + 1, kTeal);
  cv.rect(all.x - 1, all.y - 1, all.x + all.w + 1, all.y + kHeader, kCreamLight);
  const int font = fnt("fnt_resul");
  const double room = v.w - 2 * 52;  // clear of the back button on either side
  // Shrinks a long title but never enlarges a short one: a 270 column leaves 166, so a title 200
  // wide is drawn at 0.83. The inner max keeps an empty title from dividing by zero.
  const double s = std::min(1.0, room / std::max(1.0, cv.text_width(font, title)));
  cv.text(font, v.x + v.w / 2, v.y + kHeader / 2, title, eng::HAlign::Center, eng::VAlign::Middle, s, s, 0, kTeal);
  cv.sprite(spr("spr_exit"), back_held ? 1 : 0, v.x + 10, v.y + 10);
}

// Its touch zone runs off the view's corner; its focus ring is the button's own.
Control back_control(const eng::Rect& v) { return {kBackControl, v.x - 40, v.y - 40, v.x + 48, v.y + 48, true}; }

void draw_button(eng::Canvas& cv, const Control& c, const std::string& label, bool held, bool primary) {
  // A held button moves by the shadow's own offset and covers its place, so the shadow is skipped.
  const double d = held ? 2 : 0;
  const eng::Color face = !c.enabled ? kFaded : primary ? kSunRed : kCream;
  const eng::Color ink = primary && c.enabled ? kCreamLight : kTeal;
  if (!held) cv.rect(c.x1 + 2, c.y1 + 2, c.x2 + 2, c.y2 + 2, kTealDark);
  cv.rect(c.x1 + d, c.y1 + d, c.x2 + d, c.y2 + d, face);
  const int font = fnt("fnt_resul");
  const double room = c.x2 - c.x1 - 8;
  const double s = std::min(1.0, room / std::max(1.0, cv.text_width(font, label)));
  cv.text(font, (c.x1 + c.x2) / 2 + d, (c.y1 + c.y2) / 2 + d, label, eng::HAlign::Center, eng::VAlign::Middle, s, s,
          0, ink, c.enabled ? 1 : 0.7);
}

void TextField::type(const std::string& typed) {
  // Working on code points makes a backspace remove a whole accented letter, and makes max_chars
  // count characters rather than bytes. Characters past the limit are dropped one by one, yet a
  // later backspace in the same input still works.
  std::u32string chars = eng::utf8_decode(text);
  for (const char32_t c : eng::utf8_decode(typed)) {
    if (c == U'\b') {
      if (!chars.empty()) chars.pop_back();
    } else if (chars.size() < max_chars() && takes(kind, c)) {
      chars.push_back(c);
    }
  }
  text.clear();
  for (const char32_t c : chars) text += utf8(c);
}

void TextField::set(const std::string& whole) {
  text.clear();
  // Going through type puts a whole replacement under the same filter and limit as typed keys.
  type(whole);
}

void draw_field(eng::Canvas& cv, const TextField& f, bool caret, const char* hint) {
  cv.rect(f.x1 - 2, f.y1 - 2, f.x2 + 2, f.y2 + 2, kTealDark);
  cv.rect(f.x1, f.y1, f.x2, f.y2, kCreamLight);
  const int font = fnt("fnt_resul");
  const double x = f.x1 + 6, y = (f.y1 + f.y2) / 2;
  const std::string shown = f.text.empty() ? std::string() : drawable(cv, font, f.text);
  if (shown.empty()) {
    cv.text(font, x, y, hint, eng::HAlign::Left, eng::VAlign::Middle, 1, 1, 0, kFaded);
  } else {
    cv.text(font, x, y, shown, eng::HAlign::Left, eng::VAlign::Middle, 1, 1, 0, kTeal);
  }
  if (caret) {
    // Measures the text as drawn, with its replaced characters, so the caret sits at its visible
    // end; in an empty field it stands before the hint.
    const double cx = x + (shown.empty() ? 0 : cv.text_width(font, shown)) + 1;
    cv.line(cx, y - 7, cx, y + 7, 1.5, kTeal);
  }
}

std::string wrap(const eng::Canvas& cv, int font, const std::string& text, double width, double scale) {
  std::string out, line;
  std::size_t start = 0;
  // The <= lets an empty text through once and handles a trailing space; after the last word start
  // is size + 1, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    const std::string longer = line.empty() ? word : line + " " + word;
    // A word too wide for a line stays whole on its own line, since a break is made only when the
    // line already holds something.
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

std::string fit(const eng::Canvas& cv, int font, const std::string& text, double width, double scale) {
  if (cv.text_width(font, text) * scale <= width) return text;
  std::u32string chars = eng::utf8_decode(text);
  while (!chars.empty()) {
    chars.pop_back();
    std::string cut;
    for (const char32_t c : chars) cut += utf8(c);
    cut += "...";
    if (cv.text_width(font, cut) * scale <= width) return cut;
  }
  // Reached when even the dots are too wide, so the result can exceed the width.
  return "...";
}

std::string drawable(const eng::Canvas& cv, int font, const std::string& text) {
  const eng::Font& f = cv.fonts().get(font);
  std::string out;
  // Replaces one character with one, so the count of characters is kept.
  for (const char32_t c : eng::utf8_decode(text)) out += f.glyph(c) ? utf8(c) : std::string("?");
  return out;
}

std::string shown_date(const std::string& iso) {
  // Only the length is checked before the text is cut by position; any other length comes back
  // unchanged.
  if (g.idioma != 1 || iso.size() != 10) return iso;
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

std::string time_left(std::int64_t ms) {
  // Rounds up, so 1 ms still shows as 1 min and 61,000 ms as 2 min; a moment already past shows 0
  // min.
  const std::int64_t minutes = std::max<std::int64_t>(0, (ms + 59'999) / 60'000);
  // 4,500 minutes give 3 days and 75 % 24 = 3 hours, shown as "3 d 3 h"; minutes are dropped once
  // there are days.
  const std::int64_t days = minutes / 1440, hours = minutes / 60 % 24, mins = minutes % 60;
  char buf[48];
  if (days > 0) {
    std::snprintf(buf, sizeof buf, "%lld d %lld h", static_cast<long long>(days), static_cast<long long>(hours));
  } else if (hours > 0) {
    std::snprintf(buf, sizeof buf, "%lld h %lld min", static_cast<long long>(hours), static_cast<long long>(mins));
  } else {
    std::snprintf(buf, sizeof buf, "%lld min", static_cast<long long>(mins));
  }
  return buf;
}

}  // namespace game

// screen_parts.hpp -- what the game services' screens (sign-in, achievements, leaderboards)
// are made of: a screen's controls and how touch, mouse, keys and pad reach them, the panel and
// its header, buttons, a text field, and the texts those screens write (dates, names, times).
// The screens lay themselves out in a view of their own, 270 units wide or 480 tall at least
// (ServiceScreen::view).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/input.hpp"
#include "game/frontend/controls.hpp"

namespace game {

// A control: its code (never 0) and its box; a disabled one is drawn but never acts.
struct Control {
  int code = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool enabled = true;
};
inline constexpr int kBackControl = 1;  // the back button in the top-left corner

// How the person reaches a screen's controls: a press acts when it is released on the control
// it began on (sliding off cancels); the arrows or d-pad move a focus, shown once a key has
// moved it; Enter, Space or A choose it (the first control when none is shown); Esc, Backspace
// or B go back. While the screen is typed into, Space and Backspace are the field's. Each
// control a touch takes, or the focus moves to, clicks.
class ScreenControls {
 public:
  // The control chosen this frame (kBackControl for back), or 0. Enter with no focus shown
  // chooses `primary` (0: it shows the focus on the first control instead).
  int step(const eng::Input& in, const std::vector<Control>& controls, bool typing, int primary = 0);
  // The control a touch holds (drawn pressed), or 0.
  int held() const { return held_ > 0 ? held_ : 0; }
  int focus() const { return focus_; }
  void set_focus(int code) { focus_ = code; }
  void draw_focus(eng::Canvas& cv, const std::vector<Control>& controls) const;

 private:
  int held_ = 0;  // -1: a press that began off every control
  int focus_ = 0;
};

// The panel every screen stands on: the teal page and the header band across the canvas's view,
// the title and the back button (held while `back_held`) in the column `v`.
void draw_panel(eng::Canvas& cv, const eng::Rect& v, const char* title, bool back_held);
inline constexpr double kHeader = 48;
// The back button's control.
Control back_control(const eng::Rect& v);

// A button with its label: cream on a teal shadow, sunk onto it while held; a `primary` one
// in the accent red; a disabled one faded.
void draw_button(eng::Canvas& cv, const Control& c, const std::string& label, bool held, bool primary = false);

// A text typed into a screen: a display name (what the game's lettering can draw) or a
// recovery code (letters, digits, dashes and spaces).
struct TextField {
  enum class Kind { Name, Code };
  Kind kind = Kind::Name;
  std::string text;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // its box, in the screen's units
  std::size_t max_chars() const { return kind == Kind::Name ? 16 : 40; }
  // What was typed (a "\b" deletes the character before it); what does not fit is left out.
  void type(const std::string& typed);
  // The text as the page's input field gives it whole.
  void set(const std::string& text);
};
// A screen of the game services, drawn over the game while it takes the person's input.
class ServiceScreen {
 public:
  virtual ~ServiceScreen() = default;
  // The view a screen is drawn in on a display of w x h pixels: 270 units wide, or 480 tall
  // where the display is wider than 9:16; and the column of it the screen is laid out in, at
  // most 270 units wide, in the middle.
  static eng::Rect view(int display_w, int display_h);
  static eng::Rect column(int display_w, int display_h);

  // One frame, on the screen's own input (sampled in `v`): false once it has closed.
  virtual bool step(const eng::Input& in, const eng::Rect& v) = 0;
  virtual void draw(eng::Canvas& cv, const eng::Rect& v) const = 0;
  // The field the screen is being typed into, or null.
  virtual TextField* field() { return nullptr; }
  // Text the player asked to copy, once.
  virtual std::string take_copy() { return {}; }
};

// The field, with a caret while `caret` and a grey `hint` while it is empty.
void draw_field(eng::Canvas& cv, const TextField& f, bool caret, const char* hint);

// Breaks a text at spaces into lines no wider than `width` at `scale`.
std::string wrap(const eng::Canvas& cv, int font, const std::string& text, double width, double scale);
// A text cut with "..." to fit `width` at `scale`.
std::string fit(const eng::Canvas& cv, int font, const std::string& text, double width, double scale);
// A name as the lettering can draw it: a character it has no glyph for shows as "?".
std::string drawable(const eng::Canvas& cv, int font, const std::string& text);
// A day as the player reads it: 14/03/2026 in Spanish, 2026-03-14 in English.
std::string shown_date(const std::string& iso);
// The time left until a moment (ms), as "5 h 12 min" or "3 d 4 h".
std::string time_left(std::int64_t ms);

}  // namespace game

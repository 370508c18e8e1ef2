// controls.hpp -- what the keyboard and a gamepad mean on the screens outside play: a focus
// moved between a screen's controls by the arrow keys or the d-pad, activation (Enter, Space,
// pad A), back (Esc, Backspace, pad B) and pause (Esc, P, pad Start). Touch and mouse are read
// by each control on its own; these read the keys themselves, never a touch.
#pragma once
#include <vector>

#include "engine/canvas.hpp"
#include "engine/input.hpp"
#include "game/core/texts.hpp"

namespace game {

// A direction asked for this frame: dx, dy each -1, 0 or 1 (at most one of them set).
struct Nav {
  int dx = 0, dy = 0;
  explicit operator bool() const { return dx != 0 || dy != 0; }
};
Nav focus_move(const eng::Input& in);
bool activate_pressed(const eng::Input& in);
bool back_pressed(const eng::Input& in);
bool pause_pressed(const eng::Input& in);
// The game button's keys outside play, where the touch presses a screen's main control: the
// Up arrow, Space and pad A.
bool button_key_pressed(const eng::Input& in);
bool button_key_held(const eng::Input& in);
bool button_key_released(const eng::Input& in);

// The hand the prompts name: the keys or the pad that made the last press, where the platform
// has them (a window or a browser; the headless runs stand for a phone), else touch.
Hand hand_in_use(const eng::Input& in);

// A control that can take the focus: its code and its box in stage units.
struct Focusable {
  int code;
  double x1, y1, x2, y2;
};

// The control the focus moves to from `current` in the direction: the nearest one that lies
// that way, favouring those in line; `current` itself if none does. A `current` that is not
// among the controls moves to the first of them.
int move_focus(const std::vector<Focusable>& controls, int current, Nav nav);
const Focusable* find_focus(const std::vector<Focusable>& controls, int code);

// The back button in the view's top-left corner (spr_exit at +10, +10), as the focus rings it:
// its touch zone runs off the view.
inline Focusable back_button_focus(int code, double vx, double vy) {
  return {code, vx + 9, vy + 9, vx + 45, vy + 47};
}

// The focus ring around a control's box.
void draw_focus(eng::Canvas& cv, const Focusable& f);

}  // namespace game

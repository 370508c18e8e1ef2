/*
 * Turns key and pad state into actions for the screens outside play, and works out where the focus
 * ring goes. Nothing is remembered here: the caller keeps the focused code between frames. It
 * passes that code, its list of boxes and the direction from focus_move to move_focus, then finds
 * the returned code's box with find_focus for draw_focus to outline.
 */
#include "game/frontend/controls.hpp"

#include <cmath>
#include <limits>

#include "game/core/globals.hpp"
#include "game/core/palette.hpp"

namespace game {

namespace {

bool any_pressed(const eng::Input& in, std::initializer_list<int> keys) {
  for (int k : keys)
    if (in.key_pressed(k)) return true;
  return false;
}

}  // namespace

Hand hand_in_use(const eng::Input& in) {
  if (!setup.hand_prompts) return Hand::Touch;
  switch (in.last_source()) {
    case eng::Input::Source::Keys: return Hand::Keys;
    case eng::Input::Source::Pad: return Hand::Pad;
    case eng::Input::Source::Pointer: break;
  }
  return Hand::Touch;
}

Nav focus_move(const eng::Input& in) {
  // Left wins over right, up and down when several are pressed in one frame, so the result is
  // never diagonal.
  if (any_pressed(in, {eng::kKeyLeft, eng::kPadLeft})) return {-1, 0};
  if (any_pressed(in, {eng::kKeyRight, eng::kPadRight})) return {1, 0};
  if (any_pressed(in, {eng::kKeyUp, eng::kPadUp})) return {0, -1};
  if (any_pressed(in, {eng::kKeyDown, eng::kPadDown})) return {0, 1};
  return {};
}

bool activate_pressed(const eng::Input& in) {
  return any_pressed(in, {eng::kKeyEnter, eng::kKeySpace, eng::kPadA});
}

bool back_pressed(const eng::Input& in) {
  return any_pressed(in, {eng::kKeyEscape, eng::kKeyBackspace, eng::kPadB, eng::kPadBack});
}

bool pause_pressed(const eng::Input& in) {
  // Escape also counts as back, so one press satisfies both tests.
  return any_pressed(in, {eng::kKeyEscape, eng::kKeyP, eng::kPadStart});
}

bool button_key_pressed(const eng::Input& in) {
  return any_pressed(in, {eng::kKeyUp, eng::kKeySpace, eng::kPadA});
}

bool button_key_held(const eng::Input& in) {
  return in.key_held(eng::kKeyUp) || in.key_held(eng::kKeySpace) || in.key_held(eng::kPadA);
}

bool button_key_released(const eng::Input& in) {
  return in.key_released(eng::kKeyUp) || in.key_released(eng::kKeySpace) ||
         in.key_released(eng::kPadA);
}

// The pointer refers into the caller's vector and lasts only while that vector is unchanged.
const Focusable* find_focus(const std::vector<Focusable>& controls, int code) {
  for (const Focusable& f : controls)
    if (f.code == code) return &f;
  return nullptr;
}

// Distances run between box centres. Moving right, a control 100 ahead and 10 aside costs 120,
// beating one 60 ahead and 40 aside at 140.
int move_focus(const std::vector<Focusable>& controls, int current, Nav nav) {
  const Focusable* from = find_focus(controls, current);
  if (!from) return controls.empty() ? current : controls.front().code;
  const double fx = (from->x1 + from->x2) / 2, fy = (from->y1 + from->y2) / 2;
  int best = current;
  double best_cost = std::numeric_limits<double>::infinity();
  for (const Focusable& f : controls) {
    if (f.code == current) continue;
    const double dx = (f.x1 + f.x2) / 2 - fx, dy = (f.y1 + f.y2) / 2 - fy;
    const double along = dx * nav.dx + dy * nav.dy;   // how far that way
    const double across = std::abs(dx * nav.dy) + std::abs(dy * nav.dx);
    // A zero nav drops every control here, leaving current as the answer.
    if (along <= 0) continue;
    const double cost = along + 2 * across;
    // On equal cost the earlier control in the list stays.
    if (cost < best_cost) {
      best_cost = cost;
      best = f.code;
    }
  }
  return best;
}

// Light on a dark edge: it stands out on the pages' warm wash, their dark panels and the
// bright scenery alike.
void draw_focus(eng::Canvas& cv, const Focusable& f) {
  // The wider dark outline goes first, or it would cover the light one.
  cv.rect_outline(f.x1 - 2, f.y1 - 2, f.x2 + 2, f.y2 + 2, 5, kTealDark, 0.9);
  cv.rect_outline(f.x1 - 2, f.y1 - 2, f.x2 + 2, f.y2 + 2, 2.5, kCreamLight);
}

}  // namespace game

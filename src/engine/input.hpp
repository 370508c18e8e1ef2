// input.hpp -- input state, sampled once a frame. The platform queues raw events (keys,
// pointers in display pixels); the runtime samples them at the start of each frame. Touches
// inside a virtual-key rectangle also hold that key, which is how the whole screen becomes
// the game button on a phone.
#pragma once
#include <array>
#include <vector>

#include "engine/view.hpp"

namespace eng {

inline constexpr int kKeyUp = 38;  // the game button
inline constexpr int kKeySpace = 32;

class Input {
 public:
  // --- platform side: queue events between frames ---
  void key_event(int code, bool down);
  void pointer_event(int id, double display_x, double display_y, bool down);  // down or up
  void pointer_move(int id, double display_x, double display_y);

  // --- runtime side ---
  void add_virtual_key(int code, double x, double y, double w, double h);  // display pixels
  void clear_virtual_keys() { vkeys_.clear(); }
  // Applies the queued events: this frame's held / pressed / released states.
  void sample(const Display& display);
  void reset();  // everything released, no events pending (a whole-game restart)

  // --- game side: keys ---
  bool held(int code) const { return valid(code) && held_[code]; }
  bool pressed(int code) const { return valid(code) && pressed_[code]; }
  bool released(int code) const { return valid(code) && released_[code]; }

  // --- game side: the primary pointer (touch or left mouse button) ---
  bool pointer_held() const { return p_held_; }
  bool pointer_pressed() const { return p_pressed_; }
  bool pointer_released() const { return p_released_; }
  // Position in stage units, through the view as it was at this frame's sample.
  double pointer_x() const { return p_ux_; }
  double pointer_y() const { return p_uy_; }

 private:
  static bool valid(int c) { return c >= 0 && c < 256; }
  struct Event {
    enum Kind { Key, PointerDown, PointerUp, PointerMove } kind;
    int code;  // key code or pointer id
    double x, y;
  };
  struct Pointer {
    int id;
    double x, y;
  };
  struct VKey {
    int code;
    double x, y, w, h;
  };
  bool vkey_held(int code) const;

  std::vector<Event> queue_;
  std::vector<Pointer> down_;  // pointers currently down
  std::vector<VKey> vkeys_;
  std::array<bool, 256> real_{};  // real key states
  std::array<bool, 256> held_{}, pressed_{}, released_{};
  bool p_held_ = false, p_pressed_ = false, p_released_ = false;
  double p_dx_ = 0, p_dy_ = 0;  // primary pointer, display pixels
  double p_ux_ = 0, p_uy_ = 0;
};

}  // namespace eng

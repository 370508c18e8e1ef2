// input.hpp -- input state, sampled once a frame. The platform queues raw events (keys and pad
// buttons by the codes below, pointers in display pixels); the runtime samples them at the
// start of each frame. Touches inside a virtual-key rectangle also hold that key, which is how
// the whole screen becomes the game button on a phone.
#pragma once
#include <array>
#include <vector>

#include "engine/view.hpp"

namespace eng {

// Key codes: the keyboard's keys by their usual codes, a gamepad's buttons from 200 up.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;  // the game button
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyP = 80;
inline constexpr int kPadA = 200;  // also holds the game button
inline constexpr int kPadB = 201;
inline constexpr int kPadX = 202;
inline constexpr int kPadY = 203;
inline constexpr int kPadBack = 204;
inline constexpr int kPadStart = 205;
inline constexpr int kPadUp = 206;
inline constexpr int kPadDown = 207;
inline constexpr int kPadLeft = 208;
inline constexpr int kPadRight = 209;

// Told of every event queued on an Input (a recording of a run's input, say).
class InputListener {
 public:
  enum class Phase { Down, Move, Up };
  virtual ~InputListener() = default;
  virtual void key(int code, bool down) = 0;
  virtual void pointer(int id, double display_x, double display_y, Phase phase) = 0;
};

class Input {
 public:
  // --- platform side: queue events between frames ---
  // Every event queued from now on is also told to `listener` (null: none), which must outlive
  // this input or be taken off first.
  void set_listener(InputListener* listener) { listener_ = listener; }
  void key_event(int code, bool down);
  void pointer_event(int id, double display_x, double display_y, bool down);  // down or up
  void pointer_move(int id, double display_x, double display_y);
  // Queues the release of every key and pointer held (the window lost the player, who may
  // let go elsewhere).
  void release_all();

  // --- runtime side ---
  void add_virtual_key(int code, double x, double y, double w, double h);  // display pixels
  void clear_virtual_keys();
  // Applies the queued events: this frame's held / pressed / released states.
  void sample(const Display& display);
  void reset();  // everything released, no events pending (a whole-game restart)

  // --- game side: keys, held by the key itself, a touch in its virtual-key area or, for the
  // game button, a pad's A button ---
  bool held(int code) const { return valid(code) && all_.held[code]; }
  bool pressed(int code) const { return valid(code) && all_.pressed[code]; }
  bool released(int code) const { return valid(code) && all_.released[code]; }
  // The key or pad button itself, touches aside (on-screen controls read touches on their own).
  bool key_held(int code) const { return valid(code) && key_.held[code]; }
  bool key_pressed(int code) const { return valid(code) && key_.pressed[code]; }
  bool key_released(int code) const { return valid(code) && key_.released[code]; }

  // --- game side: the primary pointer (touch or left mouse button) ---
  // A press and release within one frame reach the game over two frames (pressed and held,
  // then released), so that a control that is pressed, held and released sees a fast click.
  bool pointer_held() const { return p_held_; }
  bool pointer_pressed() const { return p_pressed_; }
  bool pointer_released() const { return p_released_; }
  // Position in stage units, through the view as it was at this frame's sample.
  double pointer_x() const { return p_ux_; }
  double pointer_y() const { return p_uy_; }

  // --- what the last sample left held: the keys by key_held(), and the pointers down, in
  // display pixels (what a recording that starts between frames starts from) ---
  struct Pointer {
    int id;
    double x, y;
  };
  const std::vector<Pointer>& pointers_down() const { return down_; }

  // What the last press sampled came from (a touch or the mouse until anything is pressed;
  // a whole-game restart keeps it).
  enum class Source { Pointer, Keys, Pad };
  Source last_source() const { return source_; }

 private:
  static bool valid(int c) { return c >= 0 && c < 256; }
  struct Event {
    enum Kind { Key, PointerDown, PointerUp, PointerMove } kind;
    int code;  // key code or pointer id
    double x, y;
  };
  struct VKey {
    int code;
    double x, y, w, h;
  };
  struct States {
    std::array<bool, 256> held{}, pressed{}, released{};
    void begin();
    void update(int code, bool now);
  };
  bool vkey_held(int code) const;
  bool merged(int code) const;
  void update(int code);  // one code's states from what makes them, now

  InputListener* listener_ = nullptr;
  std::vector<Event> queue_;
  std::vector<Pointer> down_;  // pointers currently down
  std::vector<VKey> vkeys_;
  std::vector<int> stale_codes_;  // codes of touch areas taken away since the last sample
  std::array<bool, 256> real_{};  // real key states
  States key_;                    // the keys themselves
  States all_;                    // keys, touch areas and the pad's game button
  Source source_ = Source::Pointer;
  bool p_held_ = false, p_pressed_ = false, p_released_ = false;
  bool p_release_due_ = false;  // a same-frame click's release, for the next sample
  double p_dx_ = 0, p_dy_ = 0;  // primary pointer, display pixels
  double p_ux_ = 0, p_uy_ = 0;
};

}  // namespace eng

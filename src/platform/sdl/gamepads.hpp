// gamepads.hpp -- every game controller plugged in, opened as it arrives and closed as it is
// pulled out, its buttons (and its left stick, as a d-pad) queued as the engine's pad codes.
// Two pads holding one button hold it once; a pad pulled out lets go of what it held.
#pragma once
#include <SDL.h>

#include <array>
#include <map>

#include "engine/input.hpp"

namespace platform {

class Gamepads {
 public:
  Gamepads() = default;
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Handles the controller events (added, removed, buttons, stick); returns whether it was one.
  bool handle(const SDL_Event& e, eng::Input& in);

 private:
  static constexpr int kStickDirections = 4;  // left, right, up, down
  struct Pad {
    SDL_GameController* controller = nullptr;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    std::array<bool, kStickDirections> stick{};
  };
  void set(bool& held, int code, bool down, eng::Input& in);
  void stick(Pad& p, int axis, int value, eng::Input& in);

  std::map<SDL_JoystickID, Pad> pads_;
  std::array<int, 256> holders_{};  // pads holding each code
};

}  // namespace platform

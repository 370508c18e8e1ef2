/*
 * Turns SDL controller events into the engine's pad codes. handle() finds the pad by its joystick
 * id and passes changes to set(), straight for buttons and through stick() for the left stick;
 * pulling a pad out releases everything the same way. The held flags belong to one pad, the holder
 * counts to all of them, so both must change together in set().
 */
#include "platform/sdl/gamepads.hpp"

namespace platform {

namespace {

int button_code(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return eng::kPadA;
    case SDL_CONTROLLER_BUTTON_B: return eng::kPadB;
    case SDL_CONTROLLER_BUTTON_X: return eng::kPadX;
    case SDL_CONTROLLER_BUTTON_Y: return eng::kPadY;
    case SDL_CONTROLLER_BUTTON_BACK: return eng::kPadBack;
    case SDL_CONTROLLER_BUTTON_START: return eng::kPadStart;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return eng::kPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return eng::kPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return eng::kPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return eng::kPadRight;
    default: return -1;
  }
}

// Same order as Pad::stick, which shares its index: horizontal pair at 0, vertical at 2.
constexpr int kStickCodes[] = {eng::kPadLeft, eng::kPadRight, eng::kPadUp, eng::kPadDown};
// The stick counts as pushed past this, and as let go again below the smaller figure, so that
// it does not flicker at the edge.
constexpr int kStickOn = 20000, kStickOff = 12000;

}  // namespace

Gamepads::~Gamepads() {
  for (auto& [id, p] : pads_) SDL_GameControllerClose(p.controller);
}

// A code's first holder sends the press and its last one the release: with d-pad and stick both
// left the count is 2, and letting go of one sends nothing. A repeated state returns early, which
// keeps the count right.
void Gamepads::set(bool& held, int code, bool down, eng::Input& in) {
  if (held == down || code < 0) return;
  held = down;
  int& n = holders_[static_cast<size_t>(code)];
  n += down ? 1 : -1;
  if ((down && n == 1) || (!down && n == 0)) in.key_event(code, down);
}

void Gamepads::stick(Pad& p, int axis, int value, eng::Input& in) {
  const int first = axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 2;  // left/right or up/down
  for (int i = 0; i < 2; ++i) {
    // At -25000 on the X axis, left reads 25000 and goes down; at -15000 it is still held, at
    // -12000 let go.
    const int pushed = i == 0 ? -value : value;
    bool& held = p.stick[static_cast<size_t>(first + i)];
    const bool down = held ? pushed > kStickOff : pushed > kStickOn;
    set(held, kStickCodes[first + i], down, in);
  }
}

bool Gamepads::handle(const SDL_Event& e, eng::Input& in) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) return true;
      // The added event carries a device index, the later events an instance id, so the map is
      // keyed by the id.
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (pads_.count(id)) {
        SDL_GameControllerClose(c);  // already open (announced at start-up and again)
      } else {
        pads_[id].controller = c;
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return true;
      Pad& p = it->second;
      // Must come before the erase: these flags tell which codes the pad still counts in holders_.
      for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        set(p.buttons[static_cast<size_t>(b)], button_code(b), false, in);
      for (int s = 0; s < kStickDirections; ++s)
        set(p.stick[static_cast<size_t>(s)], kStickCodes[s], false, in);
      SDL_GameControllerClose(p.controller);
      pads_.erase(it);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = pads_.find(e.cbutton.which);
      if (it == pads_.end() || e.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) return true;
      set(it->second.buttons[e.cbutton.button], button_code(e.cbutton.button),
          e.type == SDL_CONTROLLERBUTTONDOWN, in);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      if (it != pads_.end() &&
          (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY))
        stick(it->second, e.caxis.axis, e.caxis.value, in);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace platform

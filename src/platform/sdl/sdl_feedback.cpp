/*
 * Rumbles controllers that are already open and saves shared pictures under a time-stamped name.
 * Sharing reports either the shown path or the saver's reason, so a failure reaches the caller as
 * a value. One instance, made on first use, serves every caller.
 */
#include "platform/sdl/sdl_feedback.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/pictures.hpp"
#include "engine/printable.hpp"

namespace platform {

namespace {

// The local time as a file name has it: 2026-01-31-142501.
std::string stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  char buf[32] = "picture";
  if (localtime_r(&now, &t)) std::strftime(buf, sizeof buf, "%Y-%m-%d-%H%M%S", &t);
  return buf;
}

}  // namespace

void SdlFeedback::vibrate(int ms, double strength) {
  // A pad's two motors: the big one a little softer than the small one.
  const double s = std::clamp(strength, 0.0, 1.0);
  // Strength 0.5 gives the big motor 22937 and the small one 32767, out of 65535.
  const auto low = static_cast<Uint16>(0xFFFF * s * 0.7), high = static_cast<Uint16>(0xFFFF * s);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // A controller that is plugged in but not open gives null here and is passed over.
    if (SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
      SDL_GameControllerRumble(c, low, high, static_cast<Uint32>(std::max(0, ms)));
  }
}

eng::Feedback::Shared SdlFeedback::share(const eng::Pixmap& picture, const std::string& text,
                                         const std::string& name) {
  const std::string folder = app::user_pictures_dir();
  const std::string stem = name.substr(0, name.rfind('.'));
  const app::SavedPicture saved = app::save_picture(picture, folder, stem, stamp());
  if (!saved.ok) {
    std::fprintf(stderr, "yatai-crane: cannot save the picture in %s (%s)\n", eng::printable(folder).c_str(),
                 saved.why.c_str());
    return {Shared::Outcome::Failed, saved.why};
  }
  // Set only after the save succeeded, so a failed share leaves the user's clipboard alone.
  SDL_SetClipboardText(text.c_str());
  return {Shared::Outcome::Saved, app::shown_path(saved.path)};
}

SdlFeedback& sdl_feedback() {
  static SdlFeedback f;
  return f;
}

}  // namespace platform

// window_place.hpp -- where the desktop window stood and how large it was, remembered between
// runs in the user's config folder (never in the save file, which travels with the player).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct WindowPlace {
  int x = 0, y = 0;  // top-left corner on the desktop, screen coordinates
  int w = 0, h = 0;  // size in screen coordinates (not pixels) while windowed
  bool fullscreen = false;
};

// The file: $XDG_CONFIG_HOME/yatai-crane/window.ini, else ~/.config/yatai-crane/window.ini;
// empty when neither folder is known.
std::string window_place_path();

// The remembered place, or nothing when the file is missing, damaged or holds a size no
// window could have (then the window opens at its default place). A file that cannot be read
// (no permission, not a regular file, over 1 MB) is said on stderr.
std::optional<WindowPlace> load_window_place(const std::string& path);

// A screen's usable area on the desktop, in screen coordinates.
struct ScreenArea {
  int x = 0, y = 0, w = 0, h = 0;
};

// The remembered place made to fit the screens there are now: scaled down (keeping its shape)
// to fit within the usable area of the screen it shows most on, and where less than a corner
// of it shows on any screen, centred on the first one. Unchanged with no screens.
WindowPlace fit_to_screens(WindowPlace p, const std::vector<ScreenArea>& screens);

// Writes it atomically, creating the folder; false when it could not be written, or when the
// file there is not one of ours (not a regular file, or over 1 MB), which is left as it is.
bool save_window_place(const std::string& path, const WindowPlace& p);

}  // namespace platform

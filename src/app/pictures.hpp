// pictures.hpp -- the user's pictures folder by the XDG rules, and a picture saved there under
// a name of its own (what the desktop does with a shared session).
#pragma once
#include <string>

#include "engine/pixmap.hpp"

namespace app {

// XDG_PICTURES_DIR from user-dirs.dirs in $XDG_CONFIG_HOME (where that is an absolute path,
// else ~/.config): an absolute path, or one starting with $HOME; anything else there is
// ignored. Where it is not set, the home folder itself, as the rules have it. Empty without a
// home (user_home_dir).
std::string user_pictures_dir();

struct SavedPicture {
  bool ok = false;
  std::string path;  // the file written, or the one that could not be
  std::string why;   // in a few words, when not ok
};

// Saves the picture as PNG in `folder` (made if missing) as STEM-STAMP.png, or STEM-STAMP-2.png
// and on while the name is taken, replacing nothing: written whole or not at all.
SavedPicture save_picture(const eng::Pixmap& p, const std::string& folder, const std::string& stem,
                          const std::string& stamp);

// A path as the player reads it: the home folder written as "~".
std::string shown_path(const std::string& path);

}  // namespace app

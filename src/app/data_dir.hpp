// data_dir.hpp -- where the game's data files (idiomas.ini.txt, fonts/) are found when no
// --data-dir is given: beside the program in a build folder, or in the installed layout.
#pragma once
#include <string>

namespace app {

// Beside the program when they are there (a build folder); otherwise the data folder of an
// installed program (PREFIX/share/yatai-crane for PREFIX/bin/yatai-crane); the program's own
// folder when neither holds them, so that the missing files read as their defaults.
std::string default_data_dir();

}  // namespace app

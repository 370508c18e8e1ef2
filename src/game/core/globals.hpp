// globals.hpp -- the game's shared globals (view rectangle, language, sound, tower axis) and
// the launch settings that the command line or the platform hands to the game.
#pragma once
#include <string>

namespace eng {
class Feedback;
class GameServices;
}  // namespace eng

namespace game {

struct Globals {
  double anchura = 270, altura = 480;  // visible view size, stage units
  double winx = 45, winy = 110;        // visible view's left and top
  int idioma = 0;                      // 0 English, 1 Spanish
  int sonido = 1;                      // sound effects on
  double guide = 228;                  // x of the tower's axis
};
extern Globals g;

struct Setup {
  std::string os_language = "en";  // the operating system's language code
  bool desktop_boot = false;       // place inicioPC instead of inicio
  bool hand_prompts = false;       // prompts may name the keys or pad in use (not headless)
  eng::GameServices* services = nullptr;
  eng::Feedback* feedback = nullptr;  // vibration, sharing, installing, the wish for less motion
};
extern Setup setup;

}  // namespace game

// ajustes.hpp -- the phone settings beside the design's: vibration, less motion on the screen,
// a mark on each topping, and whether the offer to install the game has been made. They are
// kept in ajustes.ini beside the save (never in guardar.ini, whose keys are the design's), as
// plain whole numbers, and read as the save's other files are: only a regular file of at most
// 1 MB; one that cannot be read, or is not the game's, is kept as it is and the run keeps its
// settings in memory (said once); damage is set aside as ajustes.ini.damaged and what still
// reads is written back.
#pragma once

namespace game {

struct Ajustes {
  int vibrar = 1;       // short vibrations on a grab, a perfect landing, a life lost, the fever
  int movimiento = -1;  // less motion: -1 as the system asks, 0 no, 1 yes
  int marcas = 0;       // a mark on each topping that tells it apart without its colour
  int instalar = 0;     // 1 once the offer to install has been made
};

// The settings of the save folder (read the first time they are asked for after the folder is
// set). The reference stays valid until the next change.
const Ajustes& ajustes();
// Changes the settings and writes them at once; a write that fails is said once, and the run
// keeps them in memory.
void set_ajustes(const Ajustes& a);

// Whether the picture moves less: the setting, or the system's wish while it is left to the
// system.
bool reduced_motion();

}  // namespace game

// inicio.hpp -- the boot object: at every stage build it installs the game button's touch
// area, repairs the save file, reads the settings, fits the view and starts pending tutorials.
#pragma once
#include "engine/object.hpp"

namespace game {

class inicio : public eng::Object {
 public:
  static constexpr const char* kind_name = "inicio";
  void on_create() override;
};

// The first-run defaults and repairs of the save file, shared by both boots. `with_musica`:
// the phone boot also adds a missing `musica` key.
void repair_save(bool with_musica);

// Whether the stage is being rebuilt by a restart into play (reinicio with inicio 0).
bool restarting_into_play(const eng::Object& self);

}  // namespace game

// object33.hpp -- the landscape behind the machine: five hill layers with their bands, four fog
// systems and the bamboo, sinking as the tower scrolls (the farther, the slower).
#pragma once
#include "engine/object.hpp"

namespace game {

class object33 : public eng::Object {
 public:
  static constexpr const char* kind_name = "object33";
  // y is the bamboo's height: 285 in play, higher on the title until the stall's rise.
  double diferencia = 0;  // frames the tower has scrolled; everything here sinks with it
  // The fog systems niebla, niebla2, niebla3, niebla4 (-1 once destroyed). 1, 3 and 4 are
  // drawn here with the hills they hang over; 2 draws itself in front of the landscape.
  int niebla[4] = {-1, -1, -1, -1};

  void on_create() override;
  void on_step() override;
  void on_draw() override;  // in fever, all of it as one flat silhouette
  void on_timer(int n) override;
  void on_stage_end() override { destroy_fog(); }
  void on_game_end() override { destroy_fog(); }
  void write_fields(eng::JsonWriter& w) const override;

  // Menus and tutorials stop the fog drifting while the game stands still, and restart it.
  void fog_update(bool on);

 private:
  void place_fog();
  void destroy_fog();
  int tipo_[4] = {-1, -1, -1, -1};  // the particle type of each fog system
  int hills_[5][4] = {};  // each layer's four images, farthest layer first
};

}  // namespace game

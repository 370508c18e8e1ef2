// servicios.hpp -- the local game services' own screens, drawn in the game over everything:
// the 20 achievements with their names, descriptions and lock state (two pages of ten), and
// the two local leaderboards. A back button closes them; every button acts on release, or on
// a key: the arrows move a focus, Enter chooses it, Esc goes back.
#pragma once
#include "engine/object.hpp"

namespace eng {
class World;
}

namespace game {

class servicios : public eng::Object {
 public:
  static constexpr const char* kind_name = "servicios";
  int pantalla = 1;  // 1 achievements, 2 leaderboards
  int pagina = 0;    // achievements page: 0 the first ten, 1 the rest
  // -1 a press that began off every button or left the one it began on, 0 none, 1 back held,
  // 2 previous page held, 3 next page held.
  int pulsar = 0;
  int foco = 0;  // the button the keys' focus is on (as in pulsar), 0 none shown

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;

 private:
  int button_at(double px, double py) const;
  bool keys();
  void press(int button);
  void close();
  void draw_achievements(double vx, double vy, double W, double H);
  void draw_leaderboards(double vx, double vy, double W);
  void draw_page_buttons(double vx, double vy, double W, double H);
};

// Opens the screen the game-services client asks the game to draw, unless one is open; does
// nothing when there is no client or it asks for none. Call it right after asking the client
// to show its achievements or leaderboards. While the screen is open it takes every touch:
// the screen under it should ignore them (test exists<servicios>()).
void open_service_screen(eng::World& w);

}  // namespace game

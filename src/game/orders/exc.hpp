// exc.hpp -- the order viewer: announces a due order, waits as a pulsing icon in the top-left
// corner, shows the order's card when touched there and costs a life if left unopened too long.
#pragma once
#include <array>

#include "engine/canvas.hpp"
#include "engine/object.hpp"

namespace game {

class exc : public eng::Object {
 public:
  static constexpr const char* kind_name = "exc";

  // anuncio's landed value; the tutorial waits for it before pointing at the icon.
  static constexpr double kLanded = 1000;

  double tamanio = 0;        // pulse speed, added to the scale every frame
  double tiempo = 1800;      // length of the timeout (timer 0), frames
  double anuncio = 1;        // announcement: dropping, holding, flying, then kLanded
  int abrir = 0;             // card: 0 not opened, 1 opening or open, 2 stretching, 3 rolling up
  double abrir_comandah = 0.1;  // scale of the roll
  double abrir_comandav = 0.1;  // unrolled length of the card, units
  double girar = 0;          // spin of the roll while it closes, degrees 0..180
  int pulsar = 30;           // touches: 30 never, 4 on the icon, 3 opened, 2 armed, 1 held, 0 let go
  int comandasize = 2;       // pieces in the order to draw up, 2..7
  eng::ImageId surf_comanda = 0;  // the card's picture, painted once, or 0
  std::array<int, 10> imagen_comanda{};  // the piece image of each kind 1..9

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void on_stage_end() override { release_card(); }
  void on_game_end() override { release_card(); }
  void write_fields(eng::JsonWriter& w) const override;

  // The card's full length for its order size: 32 x (n + 3) units.
  double card_length() const { return 32.0 * (comandasize + 3); }
  bool fully_open() const { return abrir_comandav == card_length(); }

 private:
  void pulse();
  void handle_touch();
  void hold_claw();
  void unroll();
  void announce();
  void leave();
  void release_card();

  void draw_icon();
  void draw_announcement();
  void draw_card();
};

// The timeout of an order due at a difficulty, frames.
double order_timeout(double dificultad);

}  // namespace game

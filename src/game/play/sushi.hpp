// sushi.hpp -- one sushi piece: delivered onto the belts, carried along and down them, caught
// by the claw, released over the tower, and judged where it lands. Also the piece kinds and
// their images.
#pragma once
#include "engine/object.hpp"

namespace game {

// Piece kinds: 1 rice, 2..9 the toppings.
inline constexpr int kRice = 1, kSalmon = 2, kTuna = 3, kCrab = 4, kOctopus = 5, kShrimp = 6,
                     kRoe = 7, kOmelette = 8, kAvocado = 9;

// The image of kind 1..9.
int kind_sprite(int tipo);
// The kind an image shows; 0 for an image that is no piece.
int kind_of_sprite(int sprite);

class sushi : public eng::Object {
 public:
  static constexpr const char* kind_name = "sushi";
  int tipo = 1;      // kind 1..9
  int agarrado = 0;  // 0 free, 1 held, 2 released
  double ancho = 0;  // how far ahead the piece looks for its belt's end
  int voltear = 0;   // hop signal from a belt's end: 1 right, -1 left
  double inercia = 0;  // squash-and-stretch spring, 0 at rest

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;

  // Turns the piece into another kind, keeping the director's live counts right.
  void set_kind(int k);

 private:
  // The landings and the exit remove the piece: the step ends after them.
  void land_on_tower();
  void land_on_base();
  void leave_stage();
  void stand_on_belt();
};

// The squash-and-stretch spring of a piece's vertical scale (a hop's wind-up from 15, then a
// damped spring around the rest scale); the intro pieces share it.
void piece_spring(eng::Object& piece, double& inercia);

// A piece's dark outline at the given opacity, then the piece itself.
void draw_outlined_piece(const eng::Object& piece, double outline_alpha);

}  // namespace game

// sushitran.hpp -- an intro piece: dropped onto the belts at the start of a game (and in some
// tutorial steps), it falls to its belt, bounces, may hop off a belt's end, and after resting
// 30 frames turns into a real sushi piece of its kind.
#pragma once
#include "engine/object.hpp"
#include "game/play/sushi.hpp"
#include "game/tutorial/tutorial.hpp"

namespace game {

class suelo;

class sushitran : public eng::Object {
 public:
  static constexpr const char* kind_name = "sushitran";
  int tipo = 1;        // kind 1..9, from its image
  double posy = 0;     // gravity acts only above this height; below it the piece lands
  double ancho = 0;    // how near a belt's downstream end it hops off
  double inercia = 0;  // squash-and-stretch spring, 0 at rest
  int voltear = 0;     // hop signal for the next frame: 1 off the right end, -1 off the left

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;

 private:
  const suelo* floor_below() const;
  void land(const suelo& floor);
};

// The tutorial's step as an intro piece reads it at its creation.
struct TutorialStep {
  tutorial::Step tuto = tutorial::Step::MoveAndDrop;
  double recarga6 = 0;
};

// An intro piece's kind and the height above which it falls. Without a tutorial each pair of
// pieces lands on the next belt up (by the number of intro pieces, `piece` included) and the
// kind is the piece choice's; during the tutorial its step decides.
struct IntroChoice {
  int tipo;
  double posy;
};
IntroChoice intro_choice(eng::World& w, const sushitran& piece, const TutorialStep* step);


}  // namespace game

// yatai.hpp -- the title stall. It decides at every stage build whether there is a title at
// all: after a play-again restart it hands over to play at once. Otherwise it idles with its
// music until a tap (or the game button's keys, Enter, or a gear chosen with the arrow keys),
// then folds and rises into the crane through states -1..-10 (there is no
// -4) and removes itself, leaving the crane to the stage object.
#pragma once
#include "engine/input.hpp"
#include "engine/object.hpp"

namespace game {

class yatai : public eng::Object {
 public:
  static constexpr const char* kind_name = "yatai";
  double mus = 1;          // the music setting; the settings page keeps it current
  int modo = 0;            // 0 idle title, -1..-10 the transformation
  double colocar = 0;      // progress of the current state, in that state's units
  double imagen = 0;       // stall animation, 0..60 in half steps; also the stall's frame
  double imagen2 = 0;      // frame of the unfolding arms, 0..8 in half steps
  double extra = 0;        // bob of the stall's upper parts
  double swingclaw = 0.5;  // angular speed of the claw ornament (angle is its turn)
  int click = 1;           // 0 while a gear button is held (written by pausab)
  int foco = 0;            // the keys' focus: 0 the stall (a start), 1 settings, 2 profile gear

  yatai() { depth = 10; }
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;

 private:
  void bob_with_the_stall();
  void idle();
  bool title_keys(const eng::Input& in);
  void start_game();
  void rise();
  void finish();

  void draw_idle() const;
  void draw_folding() const;
  void draw_head() const;
  void draw_crane() const;
};

}  // namespace game

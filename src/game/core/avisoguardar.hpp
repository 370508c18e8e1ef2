// avisoguardar.hpp -- the save's stand on the stage: a short notice along the bottom of the
// view when progress cannot be saved or a damaged save was repaired (each once a run), and at
// the game's end the wait for the writes still on their way to the disk.
#pragma once
#include "engine/canvas.hpp"
#include "engine/object.hpp"

namespace game {

class avisoguardar : public eng::Object {
 public:
  static constexpr const char* kind_name = "avisoguardar";
  int mostrar = 0;  // frames the notice has left on screen
  bool reparada = false;  // the notice says the save was repaired (else that it cannot be saved)

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_game_end() override;
  void write_fields(eng::JsonWriter& w) const override;
};

// How long the notice stays, in frames (4 seconds).
inline constexpr int kNoticeFrames = 240;

// A notice of `frames_left` of kNoticeFrames: a line of the game's lettering on a dark band at
// the foot of the view (raised by `lift` bands), fading in and out, sized to the view so that
// it reads the same on the zoomed title.
void draw_notice(eng::Canvas& cv, const eng::Rect& view, const char* text, int frames_left, int lift = 0);

}  // namespace game

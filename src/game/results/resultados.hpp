// resultados.hpp -- the results screen at the end of a session: it banks the session's
// totals, the points record and two lifetime achievements at once, unrolls a scroll with the
// session's summary, slides out the play-again and title buttons, the achievements panel and
// the level medallion, counts the session's experience into the level bar, and hands over to
// the restart transition when a button is chosen (by touch, or by keys: the Up arrow plays
// again, the arrows move a focus, Enter or Space chooses). Beside the design's controls: a share
// button under the two (the session as a picture and a line of text, through the platform),
// and once the count is done the one offer ever made to install the game like an app.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/object.hpp"
#include "engine/view.hpp"

namespace game {

// Drawn in front of the play scene; the stamp one step nearer.
inline constexpr double kResultsDepth = -30;

class resultados : public eng::Object {
 public:
  static constexpr const char* kind_name = "resultados";

  int record = 0;           // 0 no new record; 1 new record, stamp falling; 2 stamp landed
  double experiencia = 0;   // experience not yet moved into the director's nivel
  double barraexp = 0;      // experience bar fill, 0..140 units
  double subirnivel = 0;    // level-up pulse: rises 0.05..1, jumps to -1, decays to 0
  double tamanioh = 0.1;    // scale of the two rollers
  double tamaniov = 0.1;    // open height of the scroll (212 fully open)
  double girar = 0;         // turn of the rolled-up scroll while closing, 0..180 degrees
  int abrir = 0;            // 0 opening or open, 1 stretching before closing, 2 closing
  double sacarb = 0;        // slide of the buttons and side panels, 0..194
  // -1 a press that began off every control, 0 none, 1 play again held, 2 title held,
  // 3 share held, 4 achievements panel held, 5 play again chosen, 6 install held, 7 title chosen.
  int pulsar = 0;
  int foco = 0;  // the control the keys' focus is on (1, 2, 4 as in pulsar), 0 none shown
  double desafio = 0.01;    // bob: the scroll hangs |desafio| x 100 units lower
  std::array<std::string, 5> txtr;  // [1] play-again label, [3] title label, [4] level label
  eng::ImageId surf_resultados = 0;  // the session summary, 90 x 180 units

  // Where the controls are drawn once everything has slid out, in stage units (the buttons
  // with their shadows, the achievements panel's image): what a look at the layout checks.
  std::vector<eng::Rect> button_boxes() const;

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_stage_end() override;
  void on_game_end() override;
  void write_fields(eng::JsonWriter& w) const override;

 private:
  void bank_totals();
  void paint_summary();
  void open_scroll();
  void stretch_scroll();
  void close_scroll();
  void slide_and_bob();
  void on_release();
  void keys();
  void choose(int control);
  void bank_experience();
  void count_experience();
  void level_pulse();
  void track_touch();
  bool counting() const;
  void free_summary();

  void draw_panels(double Y);
  void draw_buttons(double Y);
  void draw_scroll(double Y);
  void draw_rollers(double Y);
  void draw_offer();
  void share();
  bool offering() const { return oferta_ == 1 && sacarb == 194 && pulsar < 5; }

  int zona_ = 0;                 // the control under the held touch this frame (1, 2, 4), or 0
  double temblor_ = 0;           // the bar's shake while the count runs, added to x and y
  std::string compartido_;       // what became of the picture shared, shown over the buttons
  int oferta_ = 0;               // the install offer: 0 not (yet) made, 1 shown, 2 answered
};

}  // namespace game

// constructor.hpp -- the session director: the session's counters, difficulty, order state,
// scroll budget and live piece counts. Its timers deliver pieces (0), fill the belts (1), run
// the idle clock (2) and check the difficulty ramp (3); it paints the sky and the sun.
#pragma once
#include <array>
#include <string>

#include "engine/object.hpp"
#include "game/orders/comanda.hpp"

namespace game {

// The stage's phase, the director's field `inicio` (the dumps show the number).
enum class StagePhase : int {
  Tutorial = -1,  // the title has handed over to the main tutorial
  Play = 0,
  Title = 1,
  QuickRestart = 2,  // a play-again restart lays out its ten pieces at once
  Results = 3,
};

class constructor : public eng::Object {
 public:
  static constexpr const char* kind_name = "constructor";

  StagePhase inicio = StagePhase::Title;
  // The last placed piece's x less that of the piece under it (perfect within 2 either way).
  double desvio = 0;
  double cuenta = 0;          // points; 0 while the tower is empty
  double cuentapiezas = 0;    // pieces placed this session
  double cuentaperfe = 0;     // perfect placements this session
  double cuentacomandas = 0;  // orders finished this session
  // Frames the belts still run at difficulty 0 (a grab sets 32): pieces on them move 1 a frame.
  double mover = 0;
  double dificultad = 0;  // 0 to 5 in steps of 0.5
  // Tower scroll still to do, units: each placement adds its piece's height, and while it is
  // above 0 every tower piece moves down 1 a frame.
  double bajar = 0;
  Comanda comanda{-4};
  // The active order's position (from 1) of the next kind wanted; 10 once it is complete,
  // -(p + 1) after a wrong kind at position p.
  double pedido = 1;
  // Blink phase of the order's outline slots above the tower, 1 down to -1 (the claw's drawing
  // runs it, see gancho2::draw_order_outlines).
  double anim = 1;
  std::string ultimas;  // the last two placed kinds ("1" rice, "2" topping); empty is the number 0
  double moverfondo = 0;
  std::array<int, 10> piezas{};  // live pieces per kind, index 1..9
  std::array<double, 4> logromisc{};
  double piezastotales = 0;
  double comandastotales = 0;
  double perfectastotales = 0;
  double puntosrecord = 0;
  double nivel = 0;

  bool in_play() const { return inicio == StagePhase::Play; }
  // Come from the title (still on it, or handed to the tutorial): the intro pieces fill the belts.
  bool from_title() const { return inicio == StagePhase::Title || inicio == StagePhase::Tutorial; }
  // The pause button works: in play and in the tutorial.
  bool pausable() const { return inicio == StagePhase::Play || inicio == StagePhase::Tutorial; }

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;

  // Restarts the idle clock with its long length (2000 frames, shorter from difficulty 2.5).
  void restart_idle_clock();

 private:
  void deliver();
  void fill_belts();
  void idle_loss();
  void difficulty_ramp();
};

// The idle clock's lengths at a difficulty: the long one and the one after a loss.
double idle_long_length(double dificultad);
double idle_loss_length(double dificultad);

}  // namespace game

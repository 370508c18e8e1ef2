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
  double desvio = 0;
  double cuenta = 0;
  double cuentapiezas = 0;
  double cuentaperfe = 0;
  double cuentacomandas = 0;
  double mover = 0;
  double dificultad = 0;
  double bajar = 0;
  Comanda comanda{-4};
  double pedido = 1;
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

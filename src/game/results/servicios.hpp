// servicios.hpp -- the game services' achievements and leaderboards screens. Achievements: the
// 20 in two pages of ten, each with its name, what it asks, whether it is unlocked and on what
// day, and the share of players who hold it. Leaderboards: the points, level and daily
// challenge boards, each over today, this week and all time: the top, the player's rank and
// the entries around it, when the period starts again; where it shows loading or offline;
// the buttons for today's challenge and for watching the best run; and signing in. Every
// button acts on release or by the keys (screen_parts.hpp).
#pragma once
#include <vector>

#include "engine/game_services.hpp"
#include "game/results/screen_parts.hpp"

namespace game {

class servicios final : public ServiceScreen {
 public:
  static constexpr const char* kind_name = "servicios";
  enum Control {
    kPrevious = 2,
    kNext = 3,
    kBoard = 10,    // + the board's number
    kPeriod = 20,   // + the period's number
    kAccount = 30,  // sign in, or the account
    kChallenge = 31,
    kWatch = 32,
  };
  enum Board { kPoints, kLevel, kDaily };

  // The achievements (pantalla 1) or the leaderboards (2); asks the services for them.
  explicit servicios(int pantalla);

  int pantalla = 1;
  int pagina = 0;   // achievements: the first ten or the rest
  int tablero = kPoints;
  eng::GameServices::Period periodo = eng::GameServices::Period::All;
  ScreenControls controls;

  bool step(const eng::Input& in, const eng::Rect& v) override;
  void draw(eng::Canvas& cv, const eng::Rect& v) const override;

 private:
  std::vector<game::Control> buttons(const eng::Rect& v) const;
  void refresh() const;
  void act(int code);
  void draw_achievements(eng::Canvas& cv, const eng::Rect& v) const;
  void draw_leaderboards(eng::Canvas& cv, const eng::Rect& v) const;
  void draw_entries(eng::Canvas& cv, const eng::Rect& v, const eng::GameServices::Board& b, double top,
                    double bottom) const;
};

// The board's id at the services.
const char* board_id(int tablero);

}  // namespace game

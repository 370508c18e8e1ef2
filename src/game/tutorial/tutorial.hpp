// tutorial.hpp -- the main tutorial: twenty steps that lead a first session through the claw,
// stacking, orders, the crane's charge and fever on the live stage, freezing it at the moments
// that need the player's full attention, and then hand over to normal play.
#pragma once
#include <initializer_list>
#include <optional>
#include <string_view>

#include "engine/canvas.hpp"
#include "engine/object.hpp"
#include "game/core/texts.hpp"

namespace game {

class constructor;
class fondo;
class gancho2;

class tutorial : public eng::Object {
 public:
  static constexpr const char* kind_name = "tutorial";
  // The steps in their order, the field `tuto` (the dumps show the number).
  enum class Step : int {
    MoveAndDrop,    // hold to move the claw, release over the rice to drop it
    Dive,           // the claw dives by itself down to the piece
    TapToGrab,      // frozen: a tap, and the tutorial grabs
    Carry,          // the piece rides back with the claw
    TapToRelease,   // frozen: a tap, and the tutorial lets go
    FirstLanding,   // the piece comes down
    Stack,          // four proper placements in a row
    Restock,        // the belts are filled again
    OpenOrder,      // tap the order's icon
    Memorize,       // read the card, then close it
    BuildOrder,     // stack what the card showed
    OrderReward,    // message and OK: orders pay extra
    Settle,         // nine frames, then the freeze
    PerfectPieces,  // frozen: normal and perfect pieces, OK
    Charge,         // demo pieces charge and discharge the crane, two OKs
    FeverNews,      // message and OK: a full charge starts fever
    FullCharge,     // three perfect demo pieces charge the crane
    SteerCannon,    // keep the cannon in the marked zone for four seconds
    Shoot,          // a countdown, then the fever's thirty shots
    HandOver,       // the closing message; moving the claw starts normal play
  };
  Step tuto = Step::MoveAndDrop;
  // Three fields whose meaning is the step's (each step's handler in tutorial.cpp says what
  // they hold there):
  double tuto2 = 1;     // a sub-state: the hint's phase, a count, a refill's slot, a button held
  double movi = -75;    // a counter: the hint's animation, the feedback, a countdown
  double anim = 0;      // the arrows' bob, or the count the step needs (judged pieces, frames)
  double recarga6 = -1; // slot of the stacking lesson's refill, -1 idle
  eng::ImageId pausafondotut2 = 0;  // the frozen scene, 0 while nothing is frozen
  // x, y and angle hold the claw's pose captured at the two early freezes.

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void on_stage_end() override { release_snapshot(); }
  void on_game_end() override { release_snapshot(); }
  void write_fields(eng::JsonWriter& w) const override;

 private:
  // Frozen: a snapshot, still fog, a quieter motor, every other object deactivated.
  void freeze(std::initializer_list<const char*> stop_loops);
  void unfreeze();
  void release_snapshot();

  struct Scene;  // the director, the claw and the stage object
  std::optional<Scene> scene() const;
  struct Row;  // a step's handlers: every frame, timer 0, drawing
  static const Row& row_of(Step step);

  // --- the steps, each with what it does every frame, at its timer 0 and as its drawing ---
  void step_move_and_drop(Scene& s);
  void draw_move_and_drop(const Scene& s) const;
  void step_dive(Scene& s);
  void step_tap_to_grab(Scene& s);
  void timer_grab(Scene& s);
  void draw_tap_to_grab(const Scene& s) const;
  void step_carry(Scene& s);
  void step_tap_to_release(Scene& s);
  void timer_let_go(Scene& s);
  void draw_tap_to_release(const Scene& s) const;
  void step_first_landing(Scene& s);
  void step_stack(Scene& s);
  void timer_stack(Scene& s);
  void draw_stack(const Scene& s) const;
  void step_restock(Scene& s);
  void timer_restock(Scene& s);
  void step_open_order(Scene& s);
  void draw_open_order(const Scene& s) const;
  void step_memorize(Scene& s);
  void draw_memorize(const Scene& s) const;
  void step_build_order(Scene& s);
  void timer_build_order(Scene& s);
  void draw_build_order(const Scene& s) const;
  void step_order_reward(Scene& s);
  void draw_order_reward(const Scene& s) const;
  void step_settle(Scene& s);
  void step_perfect_pieces(Scene& s);
  void timer_perfect_pieces(Scene& s);
  void draw_perfect_pieces(const Scene& s) const;
  void step_charge(Scene& s);
  void timer_charge(Scene& s);
  void draw_charge(const Scene& s) const;
  void step_fever_news(Scene& s);
  void draw_fever_news(const Scene& s) const;
  void step_full_charge(Scene& s);
  void timer_full_charge(Scene& s);
  void step_steer_cannon(Scene& s);
  void draw_steer_cannon(const Scene& s) const;
  void step_shoot(Scene& s);
  void draw_shoot(const Scene& s) const;
  void step_hand_over(Scene& s);
  void draw_hand_over(const Scene& s) const;

  // --- what the steps share ---
  void keep_uncharged(fondo& f);
  void release_after_freeze();

  // The OK button in a zone, worked by a touch or by the game button (the Up arrow, or the
  // space bar): held while pressed, cancelled by sliding off; true on the release.
  bool ok_button(double x1, double x2, double y1, double y2);
  // One firing of a refill walking the belt slots from `index`; true once all are done.
  bool refill(double& index);
  void demo_piece(double px);
  void bob();

  void draw_tint(double x1, double y1, double x2, double y2) const;
  void draw_band(double y1, double y2) const;
  void draw_text(double tx, double ty, std::string_view s, eng::HAlign h = eng::HAlign::Center,
                 eng::VAlign v = eng::VAlign::Top) const;
  // A prompt over the tinted scene (centred on tx, its top at ty), on a dark plate that keeps
  // it readable over the scenery behind (the dragon's tail and column cross the first one),
  // worded for the hand in use; its accent mark, if it has one, accent_dy below its top.
  void draw_prompt(double tx, double ty, Text t, double accent_dy = 4) const;
  // Across, the middle of the `letter`-th letter of the first `word` in `text`, as this font
  // sets it in a text drawn at x `tx` with alignment `h`: where its accent mark goes.
  double letter_x(std::string_view text, std::string_view word, size_t letter, double tx,
                  eng::HAlign h) const;
  // The accent mark of text `t` (if its wording has one), for the text drawn at x `tx` with
  // alignment `h`, at height `ay`; its frame is the colour of the line it sits on.
  void draw_accent(Text t, int frame, double tx, eng::HAlign h, double ay) const;
  void draw_ok(double bx, double by) const;  // the OK button, held while tuto2 is 1
  void draw_rule(double x1, double x2, double ry) const;  // the line under an OK button
  void draw_frozen_scene() const;
  // A message on a band with its OK button (steps 11 and 15).
  void draw_message(Text t) const;
};

}  // namespace game

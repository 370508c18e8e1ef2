// tutorial.hpp -- the main tutorial: twenty steps that lead a first session through the claw,
// stacking, orders, the crane's charge and fever on the live stage, freezing it at the moments
// that need the player's full attention, and then hand over to normal play.
#pragma once
#include <initializer_list>
#include <string_view>

#include "engine/canvas.hpp"
#include "engine/object.hpp"
#include "game/core/texts.hpp"

namespace game {

class constructor;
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
  double tuto2 = 1;     // the step's sub-state (hint phase, count, refill slot, button held...)
  double movi = -75;    // the step's counter (hint animation, feedback, sub-state, countdown)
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

  void frozen_step();
  void step_move_and_drop(gancho2& claw);
  void step_dive(gancho2& claw);
  void step_carry(gancho2& claw);
  void step_first_landing(constructor& c);
  void step_stack(constructor& c, gancho2& claw);
  void step_build_order(constructor& c);
  void step_charge(gancho2& claw);
  void step_steer_cannon(gancho2& claw);
  void step_shoot(gancho2& claw);
  void step_hand_over(constructor& c, gancho2& claw);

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
  void draw_step0(const gancho2& claw) const;
  void draw_step2() const;
  void draw_step4() const;
  void draw_step6() const;
  void draw_step8() const;
  void draw_step10() const;
  void draw_step13() const;
  void draw_step14(const gancho2& claw) const;
  void draw_step17(const gancho2& claw) const;
  void draw_step18() const;
};

}  // namespace game

// autoplay.hpp -- the built-in player, for demos, soak runs, benchmarks and the golden run. It
// plays through the game's input only (the game button and touches), reading the game's state
// as a player reads the screen:
// - the title: a tap on the stall; the results screen: a moment's wait, then play again;
// - the main tutorial step by step as its prompts ask, its OK buttons tapped after a moment
//   to read them; the recovery lesson's three timed taps (with the lesson still pending, its
//   first grab after the tutorial closes on nothing on purpose, to take the lesson);
// - play: a due order is opened at once and its card read before it is closed; the next piece
//   is the one the order or the stacking rule wants that the claw reaches soonest, and the
//   claw only dives where that piece will be under it; it grabs the piece on the way down and
//   lets it go where it will land on the tower's axis; in fever it keeps the cannon over the
//   tower; a missed grab's recovery ring is tapped in time.
#pragma once
#include <cstdint>
#include <string>

#include "app/piece_forecast.hpp"

namespace eng {
class World;
class Input;
}  // namespace eng

namespace game {
class constructor;
class gancho2;
class tutorial;
}  // namespace game

namespace app {

class InputRecorder;

class Autoplayer {
 public:
  // Looks at the game before a frame and queues this frame's input.
  void play(eng::World& w, eng::Input& in);
  // Every event the player queues is also written to `r` (null: none).
  void record_to(InputRecorder* r) { recorder_ = r; }
  // After this many frames of play in a session the player lets every piece it carries fall
  // off the belts' side, so that the session ends (0: it never gives up).
  void give_up_after(long frames) { give_up_ = frames; }

 private:
  // --- what the player does, by what is on the screen ---
  bool tutorial_step(eng::World& w, eng::Input& in, const game::tutorial& t);
  bool recovery_lesson(eng::World& w, eng::Input& in);
  bool results(eng::World& w, eng::Input& in);
  bool handle_order(eng::World& w, eng::Input& in, const game::constructor& c,
                    const game::gancho2& claw);
  void play_claw(eng::World& w, eng::Input& in, const game::constructor& c,
                 const game::gancho2& claw);
  void aim(eng::World& w, eng::Input& in, const game::constructor& c, const game::gancho2& claw);
  void dive(eng::World& w, eng::Input& in, const game::constructor& c, const game::gancho2& claw);
  void carry(eng::World& w, eng::Input& in, const game::gancho2& claw);
  void steer_cannon(eng::World& w, eng::Input& in, const game::gancho2& claw, double target);
  // Is this kind one the tower wants next (the order read off its card, or the stacking rule)?
  bool wanted(const game::constructor& c, int tipo) const;

  // --- the player's hands ---
  void set_button(eng::World& w, eng::Input& in, bool down);
  // A short press of the game button: down now (after letting go, if it was held), up next.
  void press(eng::World& w, eng::Input& in);
  // Touches a stage point: down this frame, up the next.
  void tap(eng::World& w, eng::Input& in, double x, double y);
  // True once `frames` have passed since the prompt `key` first showed (a moment to read it);
  // a new key starts the count again.
  bool after(const eng::World& w, int key, long frames);

  InputRecorder* recorder_ = nullptr;
  bool held_ = false;
  int touch_ = 0;               // frames left of a touch: 2 down, 1 up
  double tap_x_ = 0, tap_y_ = 0;  // where it is, stage units
  int release_ = 0;             // 1: let the button go next frame (the end of a short press)
  int prompt_ = -1;             // the prompt being read, and since when
  long prompt_since_ = 0;
  long last_tap_ = -1000;       // the frame of the last tap or press on a prompt
  PieceForecast forecast_;      // where the pieces are going
  std::uint64_t target_ = 0;    // the piece being aimed at (its id), 0 none
  long waiting_since_ = -1;     // the claw has waited at rest for a piece since this frame
  double last_piece_x_ = 0;     // the carried piece's x a frame ago
  std::string order_;           // the order as read off its card, bottom piece first
  bool practice_miss_ = false;  // the next dive closes on nothing, for the recovery lesson
  long give_up_ = 0;
  std::uint64_t session_ = 0;   // the director of the session being played (one per stage)
  long session_frames_ = 0;     // frames of play in it
};

}  // namespace app

// pruebatran.hpp -- the claw's hook head as a piece of its own, while it swings between the
// claw and its store inside the crane: away at fever start (the cannon takes its place), back
// at fever end, and in for the first time at game start, when it hands the claw to play.
#pragma once
#include "engine/object.hpp"

namespace game {

class gancho2;

class pruebatran : public eng::Object {
 public:
  static constexpr const char* kind_name = "pruebatran";
  static constexpr double kFront = -10, kBehind = 81;  // in front of / behind the crane (80)
  int cambio = 0;     // 0 fever start (leaves), 1 fever end (returns), 2 game start (arrives)
  double imagen = 0;  // frame of its picture: 0 mounted on the claw, 4 stored in the crane

  // The mode follows the claw's shots and whether anything has been placed yet.
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;

 private:
  void leave();
  void come_back(gancho2& claw, double turn, double run_out, double run_in);
  void hand_over(gancho2& claw);
};

}  // namespace game

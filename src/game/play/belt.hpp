// belt.hpp -- what the two belt kinds share: a block of a conveyor belt. Pieces standing on it
// travel along it; only the head block (the leftmost) animates and draws the whole belt.
#pragma once
#include "engine/object.hpp"

namespace game {

class belt : public eng::Object {
 public:
  double imagen = 0;  // animation frame 0..7 (head block only)

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;

  bool runs_right() const { return right_; }
  bool head() const { return x < head_limit_; }

 protected:
  belt(bool right, double head_limit) : right_(right), head_limit_(head_limit) { depth = 3; }

 private:
  bool right_ = true;
  double head_limit_ = 50;
};

}  // namespace game

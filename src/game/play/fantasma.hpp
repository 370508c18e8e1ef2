// fantasma.hpp -- a tower piece: what a placed piece becomes. It tilts and sinks by how far off
// centre it landed, freezes the game for a moment, squashes and springs back, scrolls down with
// the tower and leaves below the stage. Also the lean warning it raises at the tower's edges.
#pragma once
#include "engine/object.hpp"

namespace game {

// The depth of a tower's first piece; each later one starts a step in front of it. Far enough
// in front of the statue (25) that the pieces stepping back never pass it while in view.
inline constexpr double kTowerDepth = 0;

class fantasma : public eng::Object {
 public:
  static constexpr const char* kind_name = "fantasma";
  double inercia = 0.1;  // squash-and-stretch spring, 0 at rest

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_timer(int n) override;
  void write_fields(eng::JsonWriter& w) const override;

 private:
  void tilt_and_sink();
  void raise_lean_warning();
};

}  // namespace game

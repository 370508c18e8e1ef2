#include "game/frontend/menutran.hpp"

#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/frontend/yatai.hpp"

namespace game {

namespace {
constexpr double kSpeed = 3;   // units per frame along the path
constexpr double kSpin = 200;  // degrees it turns over the whole flight
}  // namespace

void menutran::on_create() {
  eng::World& w = world();
  visible = false;
  depth = 11;  // behind the stall until halfway
  sprite = spr("spr_menutran");
  frame_speed = 0;
  const yatai* stall = w.find<yatai>();
  const bool left = stall && x < stall->x;
  xscale = left ? -1 : 1;
  w.path_start(*this, w.paths().id(left ? "pth_tran" : "pth_tran2"), kSpeed, true);
}

void menutran::on_step() {
  visible = true;
  if (path_pos >= 0.5) depth = -1;
  // It tumbles outward as it flies.
  angle = -xscale * kSpin * path_pos;
}

void menutran::on_path_end() {
  if (yatai* stall = world().find<yatai>()) {
    stall->modo = -5;
    stall->colocar = 0;
  }
  remove();
}

}  // namespace game

#include "app/autoplay.hpp"

#include <cmath>

#include "app/recorder.hpp"
#include "engine/input.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"
#include "game/frontend/yatai.hpp"
#include "game/orders/exc.hpp"
#include "game/play/constructor.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/sushi.hpp"

namespace app {

namespace {

// Where a piece released now at (x, y) lands: the piece's own drift, friction and gravity,
// frame by frame, down to the tower top (or the bowl when the tower is empty).
double predict_landing(double x, double y, double hs, double top_y) {
  double vy = 0;
  for (int i = 0; i < 600 && y < top_y; ++i) {
    if (x > game::g.guide + 5) x -= 0.26;
    if (x < game::g.guide - 5) x += 0.26;
    if (hs > 0) hs -= 0.03;
    vy += 0.2;
    x += hs;
    y += vy;
  }
  return x;
}

// Is this kind wanted on the tower now: the order's next kind, or else one the stacking rule
// allows (no rice on rice, no third topping in a row)?
bool wanted(const game::constructor& c, int tipo) {
  const int p = static_cast<int>(c.pedido);
  if (c.comanda.active() && p >= 1 && p <= c.comanda.length()) return tipo == c.comanda.digit(p);
  const std::string& u = c.ultimas;
  if (u.empty()) return true;
  const bool rice = tipo == 1;
  if (u.back() == '1') return !rice;
  if (u.size() == 2 && u[0] == '2' && u[1] == '2') return rice;
  return true;
}

}  // namespace

void Autoplayer::set_button(eng::World& w, eng::Input& in, bool down) {
  if (down == held_) return;
  in.key_event(eng::kKeyUp, down);
  if (recorder_) recorder_->key(static_cast<long>(w.frame_number()) + 1, eng::kKeyUp, down);
  held_ = down;
}

void Autoplayer::tap(eng::World& w, eng::Input& in, double x, double y) {
  if (touch_ == 0) {
    touch_ = 2;
    tap_x_ = x;
    tap_y_ = y;
  }
  const bool down = touch_ == 2;
  double px, py;
  w.display().to_display(tap_x_, tap_y_, px, py);
  in.pointer_event(0, px, py, down);
  if (recorder_) {
    recorder_->touch(static_cast<long>(w.frame_number()) + 1, tap_x_, tap_y_,
                     down ? InputRecorder::Touch::Down : InputRecorder::Touch::Up);
  }
  --touch_;
}

void Autoplayer::play(eng::World& w, eng::Input& in) {
  game::gancho2* claw = w.find<game::gancho2>();
  game::constructor* c = w.find<game::constructor>();
  if (!claw || !c) return;
  if (touch_ > 0) {
    tap(w, in, 0, 0);
    return;
  }
  // The title: a tap on the stall starts the game once the restart disc is gone.
  if (const game::yatai* stall = w.find<game::yatai>(); stall && stall->modo == 0) {
    if (!w.exists_named("reinicio")) tap(w, in, 240, 450);
    return;
  }
  // An order: open its card when it falls due (with the claw at rest), close it once open.
  if (const game::exc* e = w.find<game::exc>(); e && !held_) {
    if (c->comanda == 0 && (claw->gancho == 0 || claw->gancho == 6) && e->anuncio == game::exc::kLanded) {
      tap(w, in, game::g.winx + 30, game::g.winy + 30);  // above the game button's touch area
      return;
    }
    if (e->abrir == 1 && e->fully_open() && e->pulsar == 2) {
      tap(w, in, 180, 320 - e->card_length() / 2);
      return;
    }
  }
  if (wait_ > 0) {
    --wait_;
    set_button(w, in, false);
    return;
  }
  const double v = claw->velocidad;
  switch (claw->gancho) {
    case 0: {  // at rest: choose a piece and aim
      // A due order comes first: stay at rest until its card can be opened.
      if (aim_x_ < 0 && c->comanda == 0 && w.exists<game::exc>()) return;
      if (aim_x_ < 0) {
        double best = 1e9;
        for (game::sushi* p : w.all<game::sushi>()) {
          if (p->agarrado != 0 || p->x >= 168 || p->vspeed != 0 || !wanted(*c, p->tipo)) continue;
          // Where the piece will be when the claw reaches it: the belts run at 0.15 per
          // difficulty step (they stand still at difficulty 0).
          const double dive = (p->y - 8 - claw->ymas) / (3 * v);
          const double aim_frames = (claw->x - p->x) / (2 * v);
          const bool right = w.at_point_of(eng::kind_id_for("transportar_dcha"), p->x, p->y + 1);
          const double speed = 0.15 * c->dificultad * (right ? 1 : -1);
          const double at = p->x + speed * (dive + aim_frames);
          if (at < 62 || at > 170) continue;
          const double cost = dive + aim_frames;
          if (cost < best) {
            best = cost;
            aim_x_ = at;
          }
        }
        if (aim_x_ < 0) return;  // nothing to catch yet
      }
      set_button(w, in, claw->x - 2 * v > aim_x_);
      break;
    }
    case 4:
      set_button(w, in, false);
      break;
    case 1: {  // diving: close on the piece between the fingers, if it is one the tower wants
      aim_x_ = -1;
      const game::sushi* p = w.nearest<game::sushi>(claw->x, claw->y);
      if (p && wanted(*c, p->tipo) && w.overlaps(*claw, claw->x - 5, claw->y, *p) &&
          w.overlaps(*claw, claw->x + 5, claw->y, *p)) {
        set_button(w, in, true);
        wait_ = 1;
      } else {
        set_button(w, in, false);
      }
      break;
    }
    case 2: {  // returning along the top: release over the tower
      const game::sushi* p = w.nearest<game::sushi>(claw->x, claw->y);
      if (!p || p->agarrado != 1 || claw->y > claw->ymas) {
        set_button(w, in, false);
        break;
      }
      const game::fantasma* top = w.nearest<game::fantasma>(180, 0);
      const double top_y = top ? top->y - 13 : 302;
      // The press is seen next frame, after the claw has moved on by 3v.
      const double landing = predict_landing(p->x + 3 * v, p->y, 1.4 * v, top_y);
      const bool go = landing >= game::g.guide - 0.5 && claw->x > 180;
      set_button(w, in, go);
      if (go) wait_ = 1;
      break;
    }
    case 3:  // fever: keep the cannon over the tower
      set_button(w, in, claw->x > game::g.guide + 0.5);
      break;
    default:
      set_button(w, in, false);
      break;
  }
}

}  // namespace app

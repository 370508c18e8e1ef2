#include "app/autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "app/piece_forecast.hpp"
#include "app/recorder.hpp"
#include "engine/input.hpp"
#include "app/frozen_lookup.hpp"
#include "engine/maths.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"
#include "game/fever/efecto.hpp"
#include "game/fever/pruebacanon.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/frontend/yatai.hpp"
#include "game/orders/exc.hpp"
#include "game/play/constructor.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/sushi.hpp"
#include "game/results/resultados.hpp"
#include "game/stage/fondo.hpp"
#include "game/tutorial/tutorial.hpp"
#include "game/tutorial/tutre.hpp"

namespace app {

namespace {

// The claw's stops as the player learns them: the left stop, the line past which a release
// drops the claw, and the rest at the right.
constexpr double kLeftStop = 58, kDropLine = 178, kRightStop = 296;
constexpr double kBeltZone = 168;  // pieces left of it stand on the belts
constexpr double kTowerCentre = 228;

// Moments to read a prompt before acting on it, frames.
constexpr long kGlance = 45, kRead = 90, kReadLong = 150;
// Taps on a prompt that did not take are tried again after this long.
constexpr long kRetry = 120;
// Waiting this long for a wanted piece that cannot be reached, the player takes another one.
constexpr long kGiveUp = 600;

// Keys of the prompts the player reads (see Autoplayer::after).
enum Prompt {
  kTitle = 1000, kResults, kOpenOrder, kReadCard, kLesson, kTutorial = 2000,  // + step * 10
};


// The top of the tower (the tower piece nearest the sky above it), or null.
const game::fantasma* tower_top(const eng::World& w) { return w.nearest<game::fantasma>(180, 0); }

// Where the next piece should come down: on the top piece's axis, inside its perfect margin
// on the side of the tower zone's centre (the tower stays upright).
double landing_target(const eng::World& w, double margin) {
  const game::fantasma* top = tower_top(w);
  if (!top) return kTowerCentre;
  return std::clamp(kTowerCentre, top->x - margin, top->x + margin);
}

// The claw's rest height at x for the crane's bob `movi`: the cable's lean and bob.
double rest_height(double x, double movi) {
  const double rot = 2 - (x - kLeftStop) / 79, r = std::fabs(rot);
  return std::ceil(199 + std::fabs(3 * movi) + rot + 60 * r * eng::sin(r * std::numbers::pi / 180));
}

// The crane's bob a frame later.
double next_bob(double movi) {
  if (movi >= 0) {
    movi *= 1.04;
    if (movi > 2) movi = -2;
  }
  if (movi < 0) {
    movi *= 0.96;
    if (movi > -0.1) movi = 0.1;
  }
  return movi;
}

struct Catch {
  std::uint64_t piece = 0;
  int hold = 0;       // frames to keep the button held before letting go
  double cost = 1e9;  // frames until the claw is back at rest with the piece placed
};

// The soonest way to catch a foreseen piece: hold the button `hold` frames more (the claw
// going left 2v a frame), let go, dive 3v a frame, and find the piece between the fingers, and
// nearer than any other, as the claw passes its height. None when it is out of reach.
std::optional<Catch> plan_catch(const eng::World& w, const game::gancho2& claw,
                                const PieceForecast& fc, const PieceForecast::Track& track,
                                const game::sushi& p) {
  const auto cb = w.bbox(claw, 0, 0), pb = w.bbox(p, 0, 0);
  if (!cb || !pb) return std::nullopt;
  // The catch needs the claw's box to overlap the piece shifted 5 units either way.
  const double lo = pb->left - cb->right + 5 + 0.75, hi = pb->right - cb->left - 5 - 0.75;
  if (lo >= hi) return std::nullopt;
  const double v = claw.velocidad;
  double movi = claw.movi;
  std::optional<Catch> best;
  double best_centre = 1e9;
  for (int k = 0;; ++k) {
    const double x = claw.x - 2 * v * k;
    if (x - 2 * v <= kLeftStop) break;
    movi = next_bob(movi);
    if (x >= kDropLine) continue;
    // The claw's y after n frames of its dive; the catch is tested on the frame after.
    const double top = rest_height(x, movi);
    bool found = false;
    // Pieces only go down (but for a hop's few units up): no need to look while the claw is
    // still above where the piece is now.
    if (static_cast<size_t>(k) >= fc.span(track)) break;
    const double start = fc.at(track, static_cast<size_t>(k)).y - 12 + pb->top - cb->bottom;
    for (int n = std::max(1, static_cast<int>((start - top) / (3 * v)));; ++n) {
      const double y = top + 3 * v * n;
      const size_t t = static_cast<size_t>(k + n);
      if (t >= fc.span(track) || y >= 574) break;
      const eng::Vec2 at = fc.at(track, t);
      if (y + cb->top >= at.y + pb->bottom) break;  // the claw has passed it
      if (y + cb->bottom <= at.y + pb->top || !fc.on_belt(track, t)) continue;
      const double dx = x - at.x;
      if (dx > lo && dx < hi && fc.nearest(w, track, t, x, y)) {
        // Of the holds that would catch it, the one nearest the fingers' middle.
        const double centre = std::fabs(dx - (lo + hi) / 2);
        if (centre < best_centre) {
          best_centre = centre;
          best = Catch{p.id(), k, k + 1.5 * n + (kRightStop - x) / (3 * v)};
        }
        found = true;
        break;
      }
    }
    if (best && !found) break;
  }
  return best;
}

// The recovery ring's chance comes in the coming frame (the practice ring counts its tap after
// one more step of its closing).
bool ring_in_window(double radio, double radio2, bool practice) {
  return radio < 0 && radio + (practice ? 2 : 1) * radio2 >= -7.5;
}

}  // namespace

// --- the player's hands ---

void Autoplayer::set_button(eng::World& w, eng::Input& in, bool down) {
  if (down == held_) return;
  in.key_event(eng::kKeyUp, down);
  if (recorder_) recorder_->key(static_cast<long>(w.frame_number()) + 1, eng::kKeyUp, down);
  held_ = down;
}

void Autoplayer::press(eng::World& w, eng::Input& in) {
  if (held_) {
    set_button(w, in, false);
    return;
  }
  set_button(w, in, true);
  release_ = 1;
}

void Autoplayer::tap(eng::World& w, eng::Input& in, double x, double y) {
  if (touch_ == 0) {
    touch_ = 2;
    tap_x_ = x;
    tap_y_ = y;
    last_tap_ = static_cast<long>(w.frame_number());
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

bool Autoplayer::after(const eng::World& w, int key, long frames) {
  const long now = static_cast<long>(w.frame_number());
  if (key != prompt_) {
    prompt_ = key;
    prompt_since_ = now;
  }
  return now - prompt_since_ >= frames;
}

// --- what the player does ---

void Autoplayer::play(eng::World& w, eng::Input& in) {
  if (touch_ > 0) {
    tap(w, in, 0, 0);
    return;
  }
  if (release_ > 0) {
    release_ = 0;
    set_button(w, in, false);
    return;
  }
  if (w.exists<game::reinicio>()) {
    set_button(w, in, false);
    return;
  }
  // The title: a tap on the stall, once it has been seen.
  if (const game::yatai* stall = w.find<game::yatai>()) {
    set_button(w, in, false);
    if (stall->modo == 0 && after(w, kTitle, kGlance)) tap(w, in, 240, 450);
    return;
  }
  if (recovery_lesson(w, in) || results(w, in)) return;
  if (const game::tutorial* t = any_of<game::tutorial>(w); t && tutorial_step(w, in, *t)) return;

  const game::constructor* c = w.find<game::constructor>();
  const game::gancho2* claw = w.find<game::gancho2>();
  if (!c || !claw) {
    set_button(w, in, false);
    return;
  }
  if (!c->comanda.active()) order_.clear();  // the card read is that of the last order
  if (c->id() != session_) {
    session_ = c->id();
    session_frames_ = 0;
  }
  if (c->inicio == 0) ++session_frames_;
  if (handle_order(w, in, *c, *claw)) {
    waiting_since_ = -1;
    return;
  }
  if (claw->gancho != 0) waiting_since_ = -1;
  play_claw(w, in, *c, *claw);
}

bool Autoplayer::tutorial_step(eng::World& w, eng::Input& in, const game::tutorial& t) {
  const int key = kTutorial + 10 * t.tuto;
  const long now = static_cast<long>(w.frame_number());
  const game::gancho2* claw = any_of<game::gancho2>(w);
  // An OK button at (x, y), tapped once read; again after a while if the step stays.
  auto ok = [&](int prompt, double x, double y, long read) {
    set_button(w, in, false);
    if (after(w, prompt, read) && now - last_tap_ >= kRetry) tap(w, in, x, y);
    return true;
  };
  switch (t.tuto) {
    case 0: {  // "hold to move the claw, release to drop it": over the rice piece
      if (!claw || claw->gancho != 0 || !after(w, key, kRead)) {
        set_button(w, in, false);
        return true;
      }
      const game::sushi* rice = w.nearest<game::sushi>(96, 334);
      const double target = rice ? std::clamp(rice->x, 90.0, 102.0) : 96;
      set_button(w, in, claw->x > target + claw->velocidad);
      return true;
    }
    case 2:
    case 4:  // frozen: "tap once to grab", "tap once to release"
      if (after(w, key, kReadLong) && now - last_tap_ >= kRetry) {
        last_tap_ = now;
        press(w, in);
      } else {
        set_button(w, in, false);
      }
      return true;
    case 6:
    case 8:
    case 9:
    case 10:  // stacking, opening and reading the order, building it: as in play
      return false;
    case 11:  // "earn extra points finishing orders" and its OK button
    case 15:  // "charge the crane fully": any tap goes on
      return ok(key, 180, 349, kRead);
    case 13:  // normal and perfect pieces: the OK button shows after a while
      if (t.movi == 1) return ok(key + 1, 180, 379, kGlance);
      return ok(key, 180, 379, 10 * kRead);  // a button the player may still find
    case 14:  // charging and discharging: two OK buttons in turn
      if (t.movi == 1) return ok(key + 1, 153, 289, kRead);
      if (t.movi == 3) return ok(key + 3, 153, 409, kRead);
      set_button(w, in, false);
      if (after(w, key, 10 * kRead) && now - last_tap_ >= kRetry) {
        tap(w, in, 153, (now / kRetry) % 2 ? 289 : 409);
      }
      return true;
    case 17:  // steer the cannon into the marked zone and stand there
      if (claw && claw->gancho == 3) {
        steer_cannon(w, in, *claw, 210);
      } else {
        set_button(w, in, false);
      }
      return true;
    case 18:  // shoot
      if (claw && claw->gancho == 3) {
        steer_cannon(w, in, *claw, landing_target(w, 0.5));
      } else {
        set_button(w, in, false);
      }
      return true;
    case 19:  // "tutorial finished, keep playing": the claw starts moving
      set_button(w, in, claw && claw->gancho == 0 && after(w, key, kRead));
      return true;
    default:  // steps that play by themselves
      set_button(w, in, false);
      return true;
  }
}

bool Autoplayer::recovery_lesson(eng::World& w, eng::Input& in) {
  const game::tutre* lesson = any_of<game::tutre>(w);
  if (!lesson) {
    practice_miss_ = false;
    return false;
  }
  // Still pending once the main tutorial is done: the next grab misses on purpose.
  practice_miss_ = lesson->activar == 0 && !any_of<game::tutorial>(w);
  if (lesson->activar != 2) return false;
  const game::efectotut* ring = w.find<game::efectotut>();
  if (ring && after(w, kLesson, kReadLong) && ring->intento == 1 &&
      ring_in_window(ring->radio, ring->radio2, true)) {
    press(w, in);
  } else {
    set_button(w, in, false);
  }
  return true;
}

bool Autoplayer::results(eng::World& w, eng::Input& in) {
  const game::resultados* r = w.find<game::resultados>();
  if (!r) return false;
  set_button(w, in, false);
  // Once the buttons are out: a look at the figures while the level bar fills, then play again.
  if (r->sacarb == 194 && r->pulsar < 5 && r->abrir == 0 &&
      after(w, kResults, r->experiencia > 0 ? 5 * kRead : kRead)) {
    tap(w, in, 180, game::g.winy + game::g.altura / 2 + 99);
  }
  return true;
}

bool Autoplayer::handle_order(eng::World& w, eng::Input& in, const game::constructor& c,
                              const game::gancho2& claw) {
  const game::exc* e = w.find<game::exc>();
  if (!e) return false;
  if (!c.comanda.active() && e->abrir == 0) {
    // Open it as soon as the claw is at rest with nothing in the air.
    const bool at_rest = (claw.gancho == 0 || claw.gancho == 6) && !held_;
    bool falling = false;
    for (const game::sushi* p : w.all<game::sushi>()) falling = falling || p->agarrado == 2;
    // The claw waits at rest for the announced order to come down to its corner.
    if (!at_rest) return false;
    set_button(w, in, false);
    if (!falling && e->anuncio == game::exc::kLanded && after(w, kOpenOrder, kGlance / 3)) {
      tap(w, in, game::g.winx + 30, game::g.winy + 30);
    }
    return true;
  }
  if (e->abrir == 1 && c.comanda.active()) {
    set_button(w, in, false);
    if (!e->fully_open() || e->pulsar != 2) return true;
    // The card is read from the bottom piece up, then closed.
    order_ = c.comanda.text();
    if (after(w, kReadCard, kGlance + 8 * c.comanda.length())) {
      tap(w, in, 180, 320 - e->card_length() / 2);
    }
    return true;
  }
  return false;
}

bool Autoplayer::wanted(const game::constructor& c, int tipo) const {
  if (c.comanda.active()) {
    const std::string& order = order_.empty() ? c.comanda.text() : order_;
    const int p = static_cast<int>(c.pedido);
    // Complete or broken, the order waits for its verdict: nothing more may land meanwhile.
    if (p < 1 || p > static_cast<int>(order.size())) return false;
    return tipo == order[static_cast<size_t>(p - 1)] - '0';
  }
  // No rice on rice, no third topping in a row.
  const std::string& u = c.ultimas;
  if (u.empty()) return true;
  const bool rice = tipo == game::kRice;
  if (u.back() == '1') return !rice;
  if (u.size() == 2 && u == "22") return rice;
  return true;
}

void Autoplayer::play_claw(eng::World& w, eng::Input& in, const game::constructor& c,
                           const game::gancho2& claw) {
  switch (claw.gancho) {
    case 0: aim(w, in, c, claw); break;
    case 1: dive(w, in, c, claw); break;
    case 2: carry(w, in, claw); break;
    case 3: steer_cannon(w, in, claw, landing_target(w, 0.5)); break;
    case 4: set_button(w, in, true); break;  // back from the left stop, past the drop line
    default: set_button(w, in, false); break;  // 5 and 6 are parked
  }
}

void Autoplayer::aim(eng::World& w, eng::Input& in, const game::constructor& c,
                     const game::gancho2& claw) {
  const game::fondo* f = w.find<game::fondo>();
  // A full charge with no order turns the claw into the cannon at rest: wait for it.
  if (f && f->combo == 3 && c.comanda.is_number()) {
    set_button(w, in, false);
    waiting_since_ = -1;
    return;
  }
  if (practice_miss_) {
    set_button(w, in, claw.x - 2 * claw.velocidad > 120);
    return;
  }
  // The order's next piece, or the stacking rule's; any piece rather than lose a life to the
  // idle clock, or than wait on and on while what is wanted cannot be reached.
  const long now = static_cast<long>(w.frame_number());
  if (target_ == 0 && waiting_since_ < 0) waiting_since_ = now;
  const bool waited_long = waiting_since_ >= 0 && now - waiting_since_ > kGiveUp;
  const double idle_left = c.timer[2];
  if (!forecast_.holds(w, c, now)) {
    // As far as the claw can go: to the left stop and down to the dive's floor.
    const double v = claw.velocidad;
    const int reach = static_cast<int>((kRightStop - kLeftStop) / (2 * v) + (574 - 199) / (3 * v));
    forecast_.make(w, c, reach + 2, now);
  }
  forecast_.catch_up(now);
  std::optional<Catch> best;
  for (int pass = 0; pass < 2 && !best; ++pass) {
    for (const PieceForecast::Track& track : forecast_.tracks()) {
      const auto* found = static_cast<const game::sushi*>(w.get(track.piece));
      if (!found) continue;
      const game::sushi& p = *found;
      if (pass == 0 && !wanted(c, p.tipo)) continue;
      auto k = plan_catch(w, claw, forecast_, track, p);
      if (!k) continue;
      if (p.id() == target_) k->cost -= 30;  // no dithering between equals
      const bool urgent = idle_left >= 0 && idle_left < k->cost + 2 * kRetry;
      if (pass == 1 && !urgent && !waited_long) continue;
      if (!best || k->cost < best->cost) best = k;
    }
  }
  if (!best) {
    // Nothing to catch: a claw already on its way left goes on to the stop and back rather
    // than drop where nothing will be (a new plan may come up on the way).
    target_ = 0;
    set_button(w, in, held_ && claw.x < kDropLine);
    return;
  }
  waiting_since_ = -1;
  target_ = best->piece;
  set_button(w, in, best->hold > 0);
}

void Autoplayer::dive(eng::World& w, eng::Input& in, const game::constructor& c,
                      const game::gancho2& claw) {
  const game::sushi* p = w.nearest<game::sushi>(claw.x, claw.y);
  const bool between = p && w.overlaps(claw, claw.x - 5, claw.y, *p) &&
                       w.overlaps(claw, claw.x + 5, claw.y, *p);
  if (practice_miss_) {
    set_button(w, in, !between && claw.imagen >= 2);
    return;
  }
  const bool take = between && p->agarrado == 0 && (p->id() == target_ || wanted(c, p->tipo));
  set_button(w, in, take);
}

void Autoplayer::carry(eng::World& w, eng::Input& in, const game::gancho2& claw) {
  const game::sushi* p = w.nearest<game::sushi>(claw.x, claw.y);
  if (!p || p->agarrado != 1) {
    // Empty: a missed grab's ring, tapped as it closes, sends the claw back faster.
    bool tap_now = false;
    for (const game::efecto* e : w.all<game::efecto>()) {
      tap_now = tap_now || (e->orientar == 1 && e->brillo == 0 && e->intento == 1 &&
                            e->frame >= 4 && ring_in_window(e->radio, e->radio2, false));
    }
    if (tap_now) {
      press(w, in);
    } else {
      set_button(w, in, false);
    }
    return;
  }
  const double v = claw.velocidad;
  if (give_up_ > 0 && session_frames_ > give_up_) {  // let it fall where it is
    set_button(w, in, claw.y <= claw.ymas);
    return;
  }
  if (claw.y > claw.ymas) {  // still rising
    set_button(w, in, false);
    last_piece_x_ = p->x;
    return;
  }
  // Let go on the frame whose landing comes nearest the target; the piece moves on with the
  // claw (and its swing) by about as much as since the last frame.
  const double target = landing_target(w, 1.5);
  const double step = p->x - last_piece_x_;
  const double now = predict_landing(w, *p, p->x, 1.4 * v);
  const double next = predict_landing(w, *p, p->x + step, 1.4 * v);
  const bool last_chance = claw.x + 6 * v >= kRightStop;
  set_button(w, in, std::fabs(now - target) <= std::fabs(next - target) || last_chance);
  last_piece_x_ = p->x;
}

void Autoplayer::steer_cannon(eng::World& w, eng::Input& in, const game::gancho2& claw,
                              double target) {
  if (claw.sobre < 0 || w.exists<game::pruebacanon>()) {
    set_button(w, in, false);
    return;
  }
  // The cannon's next x held (going left) or free (drifting right), with its kick fading.
  const double guide = game::g.guide, x = claw.x;
  const auto pace = [&](bool toward) { return toward ? 1 + std::fabs(guide - x) / 50 : 1; };
  double hs = claw.hspeed;
  if (x - hs <= kBeltZone) hs = 3;
  hs = std::fabs(hs) <= 0.1 ? 0 : hs - std::copysign(0.1, hs);
  const double held = x - (claw.sobre > 0 ? pace(x > guide) : 0) + hs;
  const double free = x + pace(x < guide) + hs;
  set_button(w, in, std::fabs(held - target) < std::fabs(free - target));
}

}  // namespace app

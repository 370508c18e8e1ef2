#include "game/orders/exc.hpp"

#include <algorithm>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/frontend/controls.hpp"
#include "game/kinds.hpp"
#include "game/orders/crear_comanda.hpp"
#include "game/orders/dibujar_comanda.hpp"
#include "game/play/claw_rates.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/sushi.hpp"
#include "game/stage/aviso.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/screenshake.hpp"

namespace game {

namespace {

constexpr double kCardX = 180, kCardMiddle = 350;
constexpr double kPaperW = 112;
constexpr double kRevealFrom = 48;   // the card's picture starts this far below its top edge
constexpr double kScrollRest = 270;  // where the announcement holds before flying

bool charged(const eng::World& w) {
  const fondo* f = w.find<fondo>();
  return f && f->combo == 3;
}

}  // namespace

double order_timeout(double dificultad) { return dificultad <= 1 ? 1800 : 1800 / dificultad; }

void exc::on_create() {
  eng::World& w = world();
  play_at("snd_anunciocomin", 1);
  fade("snd_anunciocomin", 0.6 * g.sonido, 400);
  depth = -10;
  sprite = spr("spr_comanda");
  xscale = yscale = 1.2;
  const constructor* c = w.find<constructor>();
  const double d = c ? c->dificultad : 0;
  tiempo = order_timeout(d);
  set_timer(0, tiempo);
  comandasize = order_size(w.rng(), d, in_tutorial(w));
  for (int k = kRice; k <= kAvocado; ++k) imagen_comanda[static_cast<size_t>(k)] = kind_sprite(k);
}

void exc::on_step() {
  eng::World& w = world();
  const constructor* c = w.find<constructor>();
  const bool active = c && c->comanda.active();
  pulse();
  const bool rolled_up = abrir >= 2 && abrir_comandav == 0;
  if (active && !rolled_up) {
    dibujar_comanda(w.canvas(), surf_comanda, c->comanda.text(), imagen_comanda);
  }
  // An opened order never times out; a fully charged crane stops the clock.
  if (timer[0] > 0 && (abrir > 0 || charged(w))) timer[0] += 1;
  handle_touch();
  hold_claw();
  // A piece in the air may break the order while its card is still up: the card has nothing
  // left to show, and the viewer gives way to the next order.
  if (abrir > 0 && !(c && c->comanda.active())) {
    leave();
    return;
  }
  if (c && c->comanda.active()) {
    unroll();
    if (!alive()) return;
  }
  announce();
}

// A spring round 1: the scale swings between about 0.84 and 1.2 every 24 frames.
void exc::pulse() {
  xscale += tamanio;
  if (xscale > 1) tamanio -= 0.01;
  if (xscale < 1) tamanio += 0.01;
  yscale = xscale;
}

// The icon answers a touch on it, or the Down arrow, the d-pad's down, pad X or Y; the close
// button a touch on it or the game button's keys (Up, Space, pad A), acting on their release.
void exc::handle_touch() {
  eng::World& w = world();
  const eng::Input& in = w.input();
  constructor* c = w.find<constructor>();
  gancho2* claw = w.find<gancho2>();
  const double px = in.pointer_x(), py = in.pointer_y();
  const double half = card_length() / 2;
  const bool on_close = button_key_held(in) || (in.pointer_held() && px > 160 && px < 199 &&
                                                py > 297 - half && py < 343 - half);
  const bool on_icon = (in.pointer_held() && px > g.winx && px < g.winx + 70 && py < g.winy + 88) ||
                       in.key_held(eng::kKeyDown) || in.key_held(eng::kPadDown) ||
                       in.key_held(eng::kPadX) || in.key_held(eng::kPadY);

  if (on_icon) {
    if (claw && claw->at_rest()) claw->gancho = ClawState::AtCard;
    pulsar = std::min(pulsar, 4);
    if (pulsar == 4 && c && !c->comanda.active()) {
      remove_warnings(w);
      if (c->dificultad >= 2.5 || c->in_play()) c->restart_idle_clock();
      if (abrir == 0) {
        play_at("snd_abrircom", 1);
        fade("snd_abrircom", 0.6 * g.sonido, 600);
      }
      abrir = 1;
      crear_comanda(w, comandasize);
      pulsar = 3;
    }
  }
  if (on_close && pulsar == 2) {
    play("snd_click");
    pulsar = 1;
  }
  if ((in.pointer_released() || button_key_released(in)) && pulsar == 1) {
    if (claw && claw->gancho == ClawState::AtCard) claw->gancho = ClawState::Ready;
    if (abrir == 1 && abrir_comandah == 2 && fully_open()) {
      play("snd_click2");
      play_at("snd_cerrarcom", 1);
      fade("snd_cerrarcom", 0.2 * g.sonido, 400);
      abrir = 2;
    }
    pulsar = 0;
  }
  // Sliding off the held button cancels the press; sliding back presses it again.
  if (!on_close && (pulsar == 1 || pulsar == 2)) pulsar = 2;
}

void exc::hold_claw() {
  gancho2* claw = world().find<gancho2>();
  if (!claw || claw->gancho != ClawState::AtCard) return;
  claw->y = claw->ymas;
  claw->x = claw::rest_x(claw->rot);
}

// The roll pops up and settles, the paper unrolls past its length and settles; closing
// stretches it, rolls it up, spins the roll away and shrinks it to nothing.
void exc::unroll() {
  const double T = card_length();
  if (abrir == 1) {
    if (abrir_comandah < 2) {
      abrir_comandah *= 1.6;
    } else if (abrir_comandah > 2) {
      abrir_comandah = abrir_comandah * 0.98 < 2 ? 2 : abrir_comandah * 0.98;
    }
    if (abrir_comandah == 2) {
      if (abrir_comandav < T) {
        abrir_comandav *= 1.6 + 0.01 * comandasize;
      } else {
        abrir_comandav = abrir_comandav * 0.98 < T ? T : abrir_comandav * 0.98;
      }
      if (abrir_comandav == T && pulsar == 3) pulsar = 2;  // the close button is armed
    }
    return;
  }
  if (abrir == 2) {
    if (abrir_comandav * 1.03 >= 40.0 * (comandasize + 3)) {
      abrir = 3;
    } else {
      abrir_comandav *= 1.03;
    }
  } else if (abrir == 3 && abrir_comandav > 0) {
    abrir_comandav = abrir_comandav * 0.7 <= 0.9 ? 0 : abrir_comandav * 0.7;
    if (abrir_comandav < 10) girar += 13;
  }
  if ((abrir == 2 || abrir == 3) && abrir_comandav == 0) {
    release_card();
    girar = std::min(180.0, girar + 13);
    if (girar == 180) {
      if (abrir_comandah * 0.6 <= 0.1) {
        abrir_comandah = 0;
        leave();
        return;
      }
      abrir_comandah *= 0.6;
    }
  }
}

// The scroll drops into the middle, holds for 90 frames, then flies to the icon's corner.
void exc::announce() {
  if (anuncio <= 0 || anuncio >= 990) return;
  const double i = 300 - g.winy;
  if (anuncio < i) {
    if (anuncio * 1.2 >= i) {
      anuncio = i;
      play_at("snd_anunciocom", 0.6);
    } else {
      anuncio *= 1.2;
    }
  } else if (anuncio < i + 90) {
    anuncio += 1;
    if (anuncio >= i + 90 && !playing("snd_caida")) {
      play_at("snd_caida", 1);
      fade("snd_caida", 0.6 * g.sonido, 400);
    }
  } else {
    const double D = kScrollRest - y;
    const double p = anuncio - (i + 90);
    anuncio = p + 8 >= D ? kLanded : anuncio + 8;
  }
}

void exc::on_timer(int n) {
  if (n != 0) return;
  eng::World& w = world();
  constructor* c = w.find<constructor>();
  if (!c || !(c->comanda == 0)) return;  // opened meanwhile: nothing to lose
  if (!w.exists<screenshake>()) w.create<screenshake>(x, y);
  fondo* f = w.find<fondo>();
  if (f) f->lose_life();
  if (c->logromisc[1] == 2) c->logromisc[1] = 1;
  if (f) f->combo = 0;
  c->logromisc[3] = 0;
  c->comanda = w.rng().choose({-5.0, -6.0});
  leave();
}

// The claw's parking never outlives the viewer.
void exc::leave() {
  if (gancho2* claw = world().find<gancho2>(); claw && claw->gancho == ClawState::AtCard) {
    claw->gancho = ClawState::Ready;
  }
  release_card();
  remove();
}

void exc::release_card() {
  if (surf_comanda != 0) world().canvas().image_free(surf_comanda);
  surf_comanda = 0;
}

// --- drawing ---

void exc::on_draw() {
  draw_icon();
  draw_announcement();
  const constructor* c = world().find<constructor>();
  if (c && c->comanda.active()) draw_card();
}

// The icon with one mark, two from half the timeout, three from a quarter.
void exc::draw_icon() {
  if (anuncio != kLanded || abrir != 0) return;
  eng::Canvas& cv = world().canvas();
  cv.sprite(sprite, 0, x, y, xscale, yscale);
  const int mark = spr("spr_exc2");
  const double left = timer[0];
  const int marks = left > tiempo / 2 ? 1 : left > tiempo / 4 ? 2 : 3;
  const double first = x - (marks - 1) * 5;
  for (int k = 0; k < marks; ++k) cv.sprite(mark, 0, first + 10 * k, y - 10, xscale, yscale);
}

void exc::draw_announcement() {
  if (anuncio <= 0 || anuncio >= 990) return;
  eng::Canvas& cv = world().canvas();
  const int scroll = spr("spr_pergamino");
  const double i = 300 - g.winy;
  if (anuncio < i) {
    cv.sprite(scroll, 0, 180, g.winy - 30 + anuncio, 2, 2);
  } else if (anuncio < i + 90) {
    cv.sprite(scroll, 0, 180, kScrollRest, 2 * xscale, 2 * yscale);
  } else {
    const double D = kScrollRest - y;
    const double p = anuncio - (i + 90);
    const double shrink = p > 0 ? D / p * 0.5 : 2;
    const double s = shrink > 2 ? 2 * xscale : xscale * shrink;
    cv.sprite(scroll, 0, 180 - p * (180 - x) / D, kScrollRest - p, s, s);
  }
}

void exc::draw_card() {
  eng::Canvas& cv = world().canvas();
  const double T = card_length();
  const double top = kCardMiddle - T / 2;
  const double v = abrir_comandav, h = abrir_comandah;
  const double roll_y = top + v;
  const bool settled = abrir != 1 || h == 2;  // while opening, the roll first pops up
  const bool paper = abrir == 3 ? v > 10 : settled;
  if (paper && v > 0) {
    const int papel = spr("spr_papel");
    const double tall = std::min(v, cv.sprites().get(papel).h);
    cv.sprite_part(papel, 0, 0, 0, kPaperW, tall, kCardX - kPaperW / 2, top);
  }
  if (settled && v >= kRevealFrom) {
    if (surf_comanda != 0 && cv.image_exists(surf_comanda)) {
      const double rows = std::min(v - kRevealFrom, cv.image_h(surf_comanda));
      cv.image_part(surf_comanda, 0, 0, cv.image_w(surf_comanda), rows, 148,
                    kCardMiddle - 16.0 * comandasize);
    }
    // The roll's shadow falls up onto the paper.
    cv.sprite(spr("spr_sombra_pergamino"), 0, kCardX, roll_y, h, -h, girar, eng::kWhite, 0.3);
  }
  if (abrir == 1 && fully_open()) {
    cv.line(181, 320 - T / 2, 181, 370 - T / 2, 5, eng::kWhite);
    cv.sprite(spr("spr_cerrar"), pulsar == 1 ? 1 : 0, kCardX, 320 - T / 2, 2, 2);
  }
  cv.sprite(spr("spr_pergamino"), 0, kCardX, roll_y, h, h, girar);
}

void exc::write_fields(eng::JsonWriter& w) const {
  w.field("tamanio", tamanio).field("tiempo", tiempo).field("anuncio", anuncio);
  w.field("abrir", abrir).field("abrir_comandah", abrir_comandah);
  w.field("abrir_comandav", abrir_comandav).field("girar", girar).field("pulsar", pulsar);
  w.field("comandasize", comandasize).field("surf_comanda", surf_comanda);
  w.array("imagen_comanda", imagen_comanda.data(), 10);
  w.field("xscale", xscale);
}

}  // namespace game

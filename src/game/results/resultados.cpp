#include "game/results/resultados.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/feedback.hpp"
#include "engine/game_services.hpp"
#include "engine/json.hpp"
#include "engine/mixer.hpp"
#include "engine/world.hpp"
#include "game/core/ajustes.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/language.hpp"
#include "game/core/palette.hpp"
#include "game/core/save_file.hpp"
#include "game/core/texts.hpp"
#include "game/frontend/controls.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/orders/exc.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/results/levels.hpp"
#include "game/results/logros.hpp"
#include "game/results/record.hpp"
#include "game/results/servicios.hpp"
#include "game/results/share_card.hpp"
#include "game/stage/aviso.hpp"

namespace game {

namespace {

constexpr eng::Color kBrown{102, 92, 71};

constexpr double kOpen = 212;       // the scroll's open height
constexpr double kSlideOut = 194;   // sacarb with everything slid out
constexpr double kPanelsOut = 100;  // sacarb from which the side panels stand in place
// The paper's half height on screen at scale 2, a little more than half the open height so
// that its ends tuck under the rollers.
constexpr double kPaperHalf = 108;

// Grows by x1.6 until past the target, then eases back by x0.98 and snaps onto it: the pop of
// the rollers and of the scroll. True on the frame it snaps.
bool pop_to(double& v, double target) {
  if (v < target) v *= 1.6;
  if (v > target) {
    v *= 0.98;
    if (v * 0.98 < target) {
      v = target;
      return true;
    }
  }
  return false;
}

bool in(double v, double lo, double hi) { return lo < v && v < hi; }

// A filled box with round corners of radius r.
void rounded_box(eng::Canvas& cv, double x1, double y1, double x2, double y2, double r,
                 eng::Color c) {
  cv.rect(x1 + r, y1, x2 - r, y2, c);
  cv.rect(x1, y1 + r, x2, y2 - r, c);
  for (const double cx : {x1 + r, x2 - r})
    for (const double cy : {y1 + r, y2 - r}) cv.circle(cx, cy, r, c);
}

// A vertical band [top, bottom) of something drawn at `y0` with `h` units on screen.
struct Band {
  double top, bottom;
  bool empty() const { return bottom <= top; }
};
Band clip(double y0, double h, const Band& window) {
  return {std::max(y0, window.top), std::min(y0 + h, window.bottom)};
}

// The controls once they stand in place, Y the view's middle: play again, the title, share and
// the achievements panel (their touch zones), and the install offer's button while it shows.
std::vector<Focusable> focusables(double Y, const eng::Rect& v, bool offer) {
  std::vector<Focusable> out = {{1, 116, Y + 84, 244, Y + 114}, {2, 116, Y + 124, 244, Y + 154},
                                {3, 116, Y + 164, 244, Y + 194}, {4, 66, Y - 154, 116, Y + 17}};
  if (offer) out.push_back({6, v.x + v.w - 78, v.y + v.h - 40, v.x + v.w - 14, v.y + v.h - 12});
  return out;
}

}  // namespace

// --- creation ---

void resultados::on_create() {
  eng::World& w = world();
  set_timer(0, 90);  // the experience count waits for the scroll
  bank_totals();
  txtr[1] = lang_text(g.idioma, 18);
  txtr[3] = lang_text(g.idioma, 20);
  txtr[4] = lang_text(g.idioma, 4);
  for (const char* s : {"snd_movergancho1a", "snd_movergancho2a", "snd_movergancho3a",
                        "snd_movergancho4a"}) {
    if (playing(s)) stop(s);
  }
  play("snd_abrircomfinal");

  depth = kResultsDepth;
  tamanioh = tamaniov = 0.1;
  abrir = 0;
  girar = sacarb = 0;
  pulsar = 0;
  desafio = 0.01;
  constructor* c = w.find<constructor>();
  if (c) {
    c->inicio = StagePhase::Results;
    // After the lifetime achievements above, so that they already count.
    experiencia = session_experience(c->cuenta, c->nivel, c->logromisc[0]);
    barraexp = bar_fill(level_value(c->nivel));
  }
  subirnivel = 0;

  if (gancho2* k = w.find<gancho2>()) {
    k->gancho = ClawState::Parked;
    if (k->imagen != 0 && k->imagen != 1) k->imagen = 0;  // stop a grab in mid-motion
  }
  remove_warnings(w);
  if (w.exists<exc>()) {
    for (eng::Object* o : w.all_of(eng::kind_of<exc>())) o->remove();
    if (c) c->comanda = -3;
  }
  paint_summary();
}

// The session's lifetime totals, the points record and the lifetime-pieces achievements, in
// one visit to the save file.
void resultados::bank_totals() {
  eng::World& w = world();
  constructor* c = w.find<constructor>();
  if (!c) return;
  c->piezastotales += c->cuentapiezas;
  SaveFile f;
  if (f.read("guardar2", "r", 0) < c->cuenta) {
    record = 1;
    f.write("guardar2", "r", c->cuenta);
  } else {
    record = 0;
  }
  f.write("guardar2", "pt", f.read("guardar2", "pt", 0) + c->cuentapiezas);
  f.write("guardar2", "ct", c->comandastotales);
  f.write("guardar2", "pft", f.read("guardar2", "pft", 0) + c->cuentaperfe);
  if (c->piezastotales >= 100) unlock_achievement(w, f, 1);
  if (c->piezastotales >= 1000) unlock_achievement(w, f, 2);
}

void resultados::paint_summary() {
  const constructor* c = world().find<constructor>();
  const double pieces = c ? c->cuentapiezas : 0;
  const double perfect = c ? c->cuentaperfe : 0;
  const double orders = c ? c->cuentacomandas : 0;
  const double points = c ? c->cuenta : 0;

  eng::Canvas& cv = world().canvas();
  surf_resultados = cv.image_create(90, 180);
  cv.target_image(surf_resultados);
  cv.clear(eng::kBlack, 0);
  const int font = fnt("fnt_resul");
  auto line = [&](double y, const std::string& text, eng::Color colour, double scale = 1) {
    cv.text(font, 45, y, text, eng::HAlign::Center, eng::VAlign::Top, scale, scale, 0, colour);
  };
  const std::string dashes = "---------------";
  line(0, lang_text(g.idioma, 13) + ":", kBrown);
  line(12, whole_text(pieces), kSunRed);
  line(20, dashes, kBrown);
  line(32, lang_text(g.idioma, 14), kBrown);
  line(44, lang_text(g.idioma, 15) + ":", kBrown);
  line(56, whole_text(perfect), kSunRed);
  line(64, dashes, kBrown);
  line(76, lang_text(g.idioma, 16), kBrown);
  line(88, lang_text(g.idioma, 17) + ":", kBrown);
  line(100, whole_text(orders), kSunRed);
  line(108, dashes, kBrown);
  line(125, text(Text::Total), kBrown, 2);
  line(145, whole_text(points), kSunRed, 2);
  cv.target_reset();
}

void resultados::free_summary() {
  if (surf_resultados != 0) world().canvas().image_free(surf_resultados);
  surf_resultados = 0;
}

void resultados::on_stage_end() { free_summary(); }
void resultados::on_game_end() { free_summary(); }

// --- step ---

void resultados::on_step() {
  switch (abrir) {
    case 0: open_scroll(); break;
    case 1: stretch_scroll(); break;
    default:
      close_scroll();
      if (!alive()) return;
      break;
  }
  slide_and_bob();
  const bool covered = world().exists<servicios>();  // the services screen takes the touches
  if (!covered) {
    keys();
    on_release();
  }
  count_experience();
  level_pulse();
  // The one offer to install, at the calm of a finished count, if the platform can install.
  if (oferta_ == 0 && sacarb == kSlideOut && !counting() && timer[0] < 0 && setup.feedback &&
      setup.feedback->install_offer() != eng::Feedback::Install::None && ajustes().instalar == 0) {
    oferta_ = 1;
    Ajustes a = ajustes();
    a.instalar = 1;
    set_ajustes(a);
  }
  zona_ = 0;
  if (!covered) track_touch();
}

bool resultados::counting() const { return timer[0] < 0 && experiencia > 0; }

void resultados::open_scroll() {
  pop_to(tamanioh, 2);
  if (tamanioh != 2) return;  // the scroll opens once the rollers have popped
  if (!pop_to(tamaniov, kOpen)) return;
  // Fully open: the new record is stamped and posted now.
  if (record != 1) return;
  eng::World& w = world();
  const eng::Rect& v = w.display().view;
  if (!w.exists<game::record>()) w.create<game::record>(220, v.y + v.h / 2 - 160);
  const constructor* c = w.find<constructor>();
  if (c && setup.services && setup.services->available()) {
    setup.services->post_score(kBoardPoints, c->cuenta);
  }
}

void resultados::stretch_scroll() {
  if (sacarb > 0) sacarb -= 8;
  if (sacarb >= 110) return;
  tamaniov *= tamaniov < 250 ? 1.03 : 1.005;
  if (tamaniov * 1.01 >= 265) abrir = 2;
}

void resultados::close_scroll() {
  if (sacarb > 0) sacarb -= 8;
  if (tamaniov > 0) {
    tamaniov *= 0.7;
    if (tamaniov * 0.7 <= 0.9) tamaniov = 0;
  }
  if (tamaniov == 0 && girar < 180) {
    girar += 12;
    if (girar + 12 >= 180) girar = 180;
  }
  if (girar != 180) return;
  tamanioh *= 0.7;
  if (tamanioh * 0.7 > 0.1) return;
  tamanioh = 0;
  // The scroll is gone: the restart transition takes over.
  mixer().stop_all();
  reinicio* r = world().create<reinicio>(160, 400);
  r->inicio = pulsar == 5 ? 0 : 1;
  free_summary();
  remove();
}

void resultados::slide_and_bob() {
  if (tamaniov >= kOpen && pulsar < 5 && sacarb < kSlideOut) {
    sacarb += 8;
    if (sacarb + 8 > kSlideOut) sacarb = kSlideOut;
  }
  if (tamaniov != kOpen) return;
  // The open scroll sinks 20 units and rises back, about 50 frames each way.
  if (desafio > 0) {
    desafio *= 1.06;
    if (desafio >= 0.2) desafio = -0.2;
  } else {
    desafio *= 0.94;
    if (desafio >= -0.01) desafio = 0.01;
  }
}

void resultados::on_release() {
  if (!world().input().pointer_released()) return;
  if (pulsar == -1) {
    pulsar = 0;
  } else {
    choose(pulsar);
  }
}

// Once everything stands in place and no touch holds a control: the Up arrow plays again at
// once, as a tap on the play-again button would; the arrows move the focus (shown from the
// first press) and Enter, Space or pad A choose it, play again when none is shown.
void resultados::keys() {
  const eng::Input& in = world().input();
  if (in.pointer_pressed()) foco = 0;
  if (sacarb != kSlideOut || pulsar != 0) return;
  if (in.key_pressed(eng::kKeyUp)) {
    choose(1);
    return;
  }
  if (const Nav nav = focus_move(in)) {
    play("snd_click");
    const eng::Rect& v = world().display().view;
    foco = foco == 0 ? 1 : move_focus(focusables(v.y + v.h / 2, v, offering()), foco, nav);
    return;
  }
  if (activate_pressed(in)) {
    play("snd_click");
    choose(foco != 0 ? foco : 1);
  }
}

void resultados::choose(int control) {
  switch (control) {
    case 1:
    case 2:
      play("snd_click2");
      play("snd_cerrarcomf");
      bank_experience();
      pulsar = control == 1 ? 5 : 7;
      abrir = 1;
      break;
    case 3:
      play("snd_click2");
      share();
      pulsar = 0;
      break;
    case 6:
      play("snd_click2");
      if (setup.feedback) setup.feedback->install();
      oferta_ = 2;
      pulsar = 0;
      if (foco == 6) foco = 1;
      break;
    case 4:
      play("snd_click2");
      bank_experience();
      pulsar = 0;
      if (setup.services && setup.services->available()) {
        setup.services->show_achievements();
        open_service_screen(world());
      } else if (setup.services && !setup.services->signed_in()) {
        setup.services->sign_in();
      }
      break;
    default:
      break;
  }
}

// The session as a picture and a line, through the platform; what became of it shows until
// the screen closes.
void resultados::share() {
  const constructor* c = world().find<constructor>();
  if (!setup.feedback || !c) return;
  SessionCard card;
  card.points = c->cuenta;
  card.pieces = c->cuentapiezas;
  card.perfect = c->cuentaperfe;
  card.orders = c->cuentacomandas;
  card.level = level_value(c->nivel + experiencia);
  using Outcome = eng::Feedback::Shared::Outcome;
  const eng::Feedback::Shared r =
      setup.feedback->share(paint_share_card(world().canvas(), card), share_line(card), "yatai-crane.png");
  switch (r.outcome) {
    case Outcome::Shared: compartido_ = text(Text::SharedAway); break;
    case Outcome::Saved: compartido_ = std::string(text(Text::SharedSavedIn)) + "\n" + r.where; break;
    case Outcome::Downloaded: compartido_ = text(Text::SharedDownloaded); break;
    case Outcome::Failed: compartido_ = std::string(text(Text::ShareFailed)) + "\n" + r.where; break;
  }
}

// Leaving (or opening the achievements) adds what the count has not moved yet at once: no
// level-up signal, no post, only the final level's achievement.
void resultados::bank_experience() {
  if (experiencia <= 0) return;
  constructor* c = world().find<constructor>();
  if (!c) return;
  const double total = c->nivel + experiencia;
  lgrs2(world(), absolute_level(level_value(total)), total);
  c->nivel = total;
  experiencia = 0;
  barraexp = bar_fill(level_value(total));
}

void resultados::count_experience() {
  constructor* c = world().find<constructor>();
  if (c && counting()) {
    eng::World& w = world();
    const double before = c->nivel;
    const double level = level_value(before);
    // Bigger steps while much is left. The level-up window (in experience, 400 a level) is a
    // little wider than the step in the last band, so the signal comes a frame early there.
    double moved = 1, window = 2;
    if (experiencia > 300) {
      moved = window = 8;
    } else if (experiencia > 100) {
      moved = window = 5;
    }
    experiencia -= moved;
    c->nivel += moved;
    if (experiencia <= 0) {
      experiencia = 0;
      SaveFile f;
      f.write("guardar2", "n", c->nivel);
    }
    const double next = std::ceil(level);
    if (before + window >= next * kExpPerLevel && level > 0 && subirnivel == 0) {
      if (setup.services && setup.services->available()) {
        setup.services->post_score(kBoardLevel, next);
      }
      play("snd_levelup");
      lgrs(w, static_cast<int>(next));
      subirnivel = 0.05;
    }
    barraexp = bar_fill(level);
  }
  if (counting()) {
    loop("snd_exp");
    temblor_ = world().rng().random_range(-1, 1);
  } else {
    if (playing("snd_exp")) stop("snd_exp");
    temblor_ = 0;
  }
}

void resultados::level_pulse() {
  if (subirnivel > 0) {
    subirnivel *= 1.15;
    if (subirnivel * 1.15 >= 1) subirnivel = -1;
  } else if (subirnivel < 0) {
    subirnivel *= 0.85;
    if (subirnivel * 0.85 >= -0.05) subirnivel = 0;
  }
}

// The controls answer only once everything has slid out. A press holds the control it began
// on; sliding onto a dead area cancels it, sliding onto another control keeps the first. The
// touch is read at the end of the step, after the release, as a draw would read it.
void resultados::track_touch() {
  const eng::Input& input = world().input();
  if (sacarb != kSlideOut || !input.pointer_held()) return;
  const eng::Rect& v = world().display().view;
  const double Y = v.y + v.h / 2;
  const double px = input.pointer_x(), py = input.pointer_y();
  const bool button_column = in(px, 116, 244);
  int control = 0;
  if (button_column && in(py, Y + 84, Y + 114)) {
    control = 1;
  } else if (button_column && in(py, Y + 124, Y + 154)) {
    control = 2;
  } else if (button_column && in(py, Y + 164, Y + 194)) {
    control = 3;
  } else if (px > 66 && px <= 116 && in(py, Y - 154, Y + 17)) {
    control = 4;
  } else if (button_column && ((py >= Y + 114 && py <= Y + 124) || (py >= Y + 154 && py <= Y + 164))) {
    return;  // the gaps between the buttons: nothing changes
  } else if (offering() && in(px, v.x + v.w - 78, v.x + v.w - 14) && in(py, v.y + v.h - 40, v.y + v.h - 12) &&
             setup.feedback && setup.feedback->install_offer() == eng::Feedback::Install::Prompt) {
    control = 6;
  }
  if (control == 0) {
    if (pulsar < 5) pulsar = -1;
    return;
  }
  zona_ = control;
  if (pulsar == 0) {
    play("snd_click");
    pulsar = control;
  }
}

// --- draw ---

std::vector<eng::Rect> resultados::button_boxes() const {
  const eng::Rect& v = world().display().view;
  const double Y = v.y + v.h / 2;
  std::vector<eng::Rect> out;
  for (const Focusable& f : focusables(Y, v, offering())) {
    if (f.code == 4) continue;
    out.push_back({f.x1 - 5, f.y1, f.x2 - f.x1 + 5, f.y2 - f.y1 + 5});  // the shadow below left
  }
  out.push_back(sprite_rect(spr("spr_marco_des1"), 83, Y - 139));
  return out;
}

void resultados::on_draw() {
  const eng::Rect& v = world().display().drawn;  // the picture's camera: steady with less motion
  const double Y = v.y + v.h / 2;
  if (sacarb > 0) {
    draw_panels(Y);
    draw_buttons(Y);
  }
  draw_scroll(Y);
  draw_rollers(Y);
  draw_offer();
  if (foco != 0 && sacarb == kSlideOut && pulsar < 5 && !world().exists<servicios>()) {
    const std::vector<Focusable> items = focusables(Y, v, offering());
    if (const Focusable* f = find_focus(items, foco)) draw_focus(world().canvas(), *f);
  }
}

void resultados::draw_panels(double Y) {
  eng::Canvas& cv = world().canvas();
  const constructor* c = world().find<constructor>();
  const double achievements = c ? c->logromisc[0] : 0;
  const double level = level_value(c ? c->nivel : 0);
  const int font = fnt("fnt_resul");
  const bool standing = sacarb >= kPanelsOut;
  const double shift = standing ? 0 : kPanelsOut - sacarb;  // towards the centre

  // Left: the achievements panel and what the achievements are worth.
  const int panel_frame = 2 * g.idioma + (standing && pulsar == 4 ? 1 : 0);
  cv.sprite(spr("spr_marco_des1"), panel_frame, 83 + shift, Y - 139);
  if (standing) {
    const std::string lines[] = {whole_text(achievements) + "/20", multiplier_text(achievements),
                                 text(Text::Experience)};
    const double ys[] = {Y - 184, Y - 169, Y - 159};
    for (int i = 0; i < 3; ++i) {
      cv.text(font, 84, ys[i] + 1, lines[i], eng::HAlign::Center, eng::VAlign::Top, 1, 1, 0, kTeal);
      cv.text(font, 83, ys[i], lines[i], eng::HAlign::Center, eng::VAlign::Top, 1, 1, 0, kCreamLight);
    }
  }

  // Right: the level label, the rank badge, the medallion and the experience bar.
  const double rx = -shift;
  if (standing) {
    cv.text(font, 277, Y - 177, txtr[4], eng::HAlign::Center, eng::VAlign::Middle, 1, 1, 0, kTeal);
    cv.text(font, 275, Y - 177, txtr[4], eng::HAlign::Center, eng::VAlign::Middle, 1, 1, 0, kCreamLight);
    const RankBadge badge = rank_badge(level);
    if (badge.shown) {
      cv.sprite(spr("spr_star"), badge.frame, 274, Y - 190);
      if (badge.frame == 3) {
        cv.text(font, 274, Y - 201, whole_text(badge.number), eng::HAlign::Center,
                eng::VAlign::Middle, 1, 1, 0, kCreamLight);
      }
    }
    const double pulse = std::fabs(subirnivel);
    const double scale = 1 + pulse;
    cv.sprite(spr("spr_arroz1"), pulse > 0.3 && pulse < 0.8 ? 1 : 0, 274, Y - 151, scale, scale);
    cv.text(font, 274, Y - 151, whole_text(shown_level(level)), eng::HAlign::Center,
            eng::VAlign::Middle, scale, scale, 0, kTeal);
  } else {
    cv.sprite(spr("spr_arroz1"), 0, 274 + rx, Y - 151);
    cv.text(font, 274 + rx, Y - 151, whole_text(absolute_level(level)), eng::HAlign::Center,
            eng::VAlign::Middle, 1, 1, 0, kTeal);
  }
  const double bx = 275 + rx + temblor_, by = Y + temblor_;
  const int bar = spr("spr_marco_exp");
  cv.sprite(bar, 1, bx, by - 55);
  if (barraexp > 0) cv.rect(bx - 13, by + 14 - barraexp, bx + 12, by + 14, kSunRed);
  cv.sprite(bar, 0, bx, by - 55);
}

void resultados::draw_buttons(double Y) {
  eng::Canvas& cv = world().canvas();
  const int font = fnt("fnt_resul");
  const int icon = spr("sprite165");
  struct Button {
    int code;
    const std::string& label;
    double stop;  // sacarb at which it stands in place
  };
  const std::string share_label = text(Text::Share);
  const Button buttons[] = {{1, txtr[1], 114}, {2, txtr[3], 154}, {3, share_label, kSlideOut}};
  for (int i = 0; i < 3; ++i) {
    const Button& b = buttons[i];
    const double bottom = Y + std::min(sacarb, b.stop);
    const double top = bottom - 30;
    // A held button's face sinks onto its shadow.
    const bool held = zona_ == b.code;
    const double dx = held ? -5 : 0, dy = held ? 5 : 0;
    if (!held) rounded_box(cv, 111, top + 5, 239, bottom + 5, 6, kTealDark);
    rounded_box(cv, 116 + dx, top + dy, 244 + dx, bottom + dy, 6, kCreamLight);
    cv.rect(120 + dx, bottom + dy - 3, 240 + dx, bottom + dy - 2, {240, 219, 192});
    const double mid = (top + bottom) / 2 + dy;
    cv.sprite(icon, i, 133 + dx, mid);
    cv.text(font, 190 + dx, mid, b.label, eng::HAlign::Center, eng::VAlign::Middle, 1, 1, 0, kTeal);
  }
}

// What became of a shared picture, over the play-again button; and the install offer across the
// foot of the view: a button for the platform's prompt, or the hint where it has none.
void resultados::draw_offer() {
  eng::Canvas& cv = world().canvas();
  const eng::Rect& v = world().display().drawn;
  const int font = fnt("fnt_resul");
  if (!compartido_.empty() && sacarb == kSlideOut && pulsar < 5) {
    const double Y = v.y + v.h / 2;
    rounded_box(cv, 100, Y + 48, 260, Y + 80, 6, kTealDark);
    cv.text(font, 180, Y + 64, compartido_, eng::HAlign::Center, eng::VAlign::Middle, 0.85, 0.85, 0, kCreamLight);
  }
  if (!offering() || !setup.feedback) return;
  const double x1 = v.x + 8, x2 = v.x + v.w - 8, y1 = v.y + v.h - 46, y2 = v.y + v.h - 6;
  rounded_box(cv, x1 + 3, y1 + 3, x2 + 3, y2 + 3, 6, kTealDark);
  rounded_box(cv, x1, y1, x2, y2, 6, kCreamLight);
  const double mid = (y1 + y2) / 2;
  if (setup.feedback->install_offer() != eng::Feedback::Install::Prompt) {
    cv.text(font, (x1 + x2) / 2, mid, text(Text::InstallHint), eng::HAlign::Center, eng::VAlign::Middle, 0.8,
            0.8, 0, kTeal);
    return;
  }
  cv.text(font, x1 + 10, mid, text(Text::InstallOffer), eng::HAlign::Left, eng::VAlign::Middle, 1, 1, 0, kTeal);
  const bool held = zona_ == 6;
  const double bx1 = v.x + v.w - 78, bx2 = v.x + v.w - 14, by1 = v.y + v.h - 40, by2 = v.y + v.h - 12;
  const double dy = held ? 2 : 0;
  if (!held) rounded_box(cv, bx1, by1 + 2, bx2, by2 + 2, 6, kTealDark);
  rounded_box(cv, bx1, by1 + dy, bx2, by2 + dy, 6, kSunRed);
  cv.sprite_flat(spr("sprite165"), 3, bx1 + 11, (by1 + by2) / 2 + dy, 0.8, 0.8, 0, kCreamLight, 1);
  cv.text(font, (bx1 + bx2) / 2 + 7, (by1 + by2) / 2 + dy, text(Text::InstallButton), eng::HAlign::Center,
          eng::VAlign::Middle, 0.9, 0.9, 0, kCreamLight);
}

void resultados::draw_scroll(double Y) {
  eng::Canvas& cv = world().canvas();
  const double bob = std::fabs(desafio) * 100;
  // The paper shows between the rollers, a band as tall as the scroll is open.
  const double middle = Y - 83 + bob;
  const Band window{middle - tamaniov / 2, middle + tamaniov / 2};
  if (window.empty()) return;
  const double centre = middle + (abrir == 2 ? 10 : 0);
  const double over = std::max(0.0, tamaniov - kOpen);  // the stretch before closing

  const int paper = spr("spr_papel2");
  const double paper_scale = 2 * (1 + over * 0.01);
  const double paper_h = 2 * kPaperHalf * (1 + over * 0.01);
  const double paper_top = centre - paper_h / 2;
  const Band p = clip(paper_top, paper_h, window);
  const double paper_w = cv.sprites().get(paper).w;
  if (!p.empty()) {
    cv.sprite_part(paper, 0, 0, (p.top - paper_top) / paper_scale, paper_w,
                   (p.bottom - p.top) / paper_scale, 180 - paper_w, p.top, 2, paper_scale);
  }

  if (cv.image_exists(surf_resultados)) {
    const double text_scale = 1 + over * 0.005;
    const double text_h = 180 * text_scale;
    const double text_top = centre - text_h / 2;
    const Band t = clip(text_top, text_h, window);
    if (!t.empty()) {
      cv.image_part(surf_resultados, 0, (t.top - text_top) / text_scale, 90,
                    (t.bottom - t.top) / text_scale, 135, t.top, 1, text_scale);
    }
  }

  if (record == 2) {
    const int stamp = spr("spr_marco_res");
    const eng::Sprite& s = cv.sprites().get(stamp);
    const double stamp_top = Y - 170 + bob + (abrir == 2 ? 10 : 0) - s.origin_y;
    const Band st = clip(stamp_top, s.h, window);
    if (!st.empty()) {
      cv.sprite_part(stamp, 0, 0, st.top - stamp_top, s.w, st.bottom - st.top, 220 - s.origin_x,
                     st.top, 1, 1, eng::kWhite, kStampAlpha);
    }
  }
}

void resultados::draw_rollers(double Y) {
  eng::Canvas& cv = world().canvas();
  const double bob = std::fabs(desafio) * 100;
  const int roller = spr("spr_pergamino2");
  const int shadow = spr("spr_sombra_pergamino2");
  // The lower roller is the upper one mirrored, so both shadows fall onto the paper.
  const double ys[] = {Y - 85 - tamaniov / 2 + bob, Y - 81 + tamaniov / 2 + bob};
  for (int i = 0; i < 2; ++i) {
    const double flip = i == 0 ? 1 : -1;
    if (tamaniov > 0) {
      cv.sprite(shadow, 0, 180, ys[i], tamanioh, flip * tamanioh, girar, eng::kWhite, 0.3);
    }
    cv.sprite(roller, 0, 180, ys[i], tamanioh, flip * tamanioh, girar);
  }
}

void resultados::write_fields(eng::JsonWriter& w) const {
  w.field("record", record).field("experiencia", experiencia).field("barraexp", barraexp);
  w.field("subirnivel", subirnivel).field("tamanioh", tamanioh).field("tamaniov", tamaniov);
  w.field("girar", girar).field("abrir", abrir).field("sacarb", sacarb).field("pulsar", pulsar);
  w.field("desafio", desafio).field("foco", foco);
  w.array("txtr", txtr.data(), static_cast<int>(txtr.size()));
  w.field("surf_resultados", surf_resultados);
}

}  // namespace game

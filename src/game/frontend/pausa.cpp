#include "game/frontend/pausa.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/game_services.hpp"
#include "engine/json.hpp"
#include "engine/mixer.hpp"
#include "engine/world.hpp"
#include "game/core/ajustes.hpp"
#include "game/core/assets.hpp"
#include "game/core/display_fit.hpp"
#include "game/core/globals.hpp"
#include "game/core/language.hpp"
#include "game/core/palette.hpp"
#include "game/core/save_file.hpp"
#include "game/core/texts.hpp"
#include "game/frontend/controls.hpp"
#include "game/frontend/pausab.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/frontend/yatai.hpp"
#include "game/play/constructor.hpp"
#include "game/results/levels.hpp"
#include "game/results/servicios.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/object33.hpp"
#include "game/tutorial/tutorial.hpp"
#include "game/tutorial/tutre.hpp"

namespace game {

namespace {

constexpr eng::Color kWash{132, 110, 84};
constexpr double kInf = std::numeric_limits<double>::infinity();

using Control = pausa::Control;
using Page = pausa::Page;

// The view rectangle in the notation of the pages.
struct View {
  double vx, vy, W, H, cx, cy;
};
View view() {
  return {g.winx, g.winy, g.anchura, g.altura, g.winx + g.anchura / 2, g.winy + g.altura / 2};
}

// A control's touch zone; every bound is strict.
struct Zone {
  Control code;
  double x1, x2, y1, y2;
  bool holds(double px, double py) const { return x1 < px && px < x2 && y1 < py && py < y2; }
};

// The options page's switches, a row each: the switch at the left of its label, the row's
// middle this far from the view's centre.
struct OptionRow {
  Control code;
  const char* sprite;
  Text label;
  double dy;
};
constexpr OptionRow kOptionRows[] = {{Control::Vibration, "spr_vibrar", Text::Vibration, -85},
                                     {Control::Motion, "spr_movimiento", Text::LessMotion, -25},
                                     {Control::Marks, "spr_marcas", Text::ToppingMarks, 35}};
constexpr double kOptionsHeader = -150;  // the options page's header band, from the centre

// The normal controls of a page, in the order they are tested.
std::vector<Zone> controls(Page menu) {
  const View v = view();
  std::vector<Zone> z = {{Control::Back, -kInf, v.vx + 48, -kInf, v.vy + 48}};
  if (menu == Page::Pause || menu == Page::Settings)
    z.push_back({Control::More, v.vx + v.W - 48, kInf, -kInf, v.vy + 48});
  switch (menu) {
    case Page::Options:
      for (const OptionRow& r : kOptionRows)
        z.push_back({r.code, v.cx - 105, v.cx + 115, v.cy + r.dy - 26, v.cy + r.dy + 26});
      break;
    case Page::Pause:
      z.push_back({Control::Ask, v.cx - 75, v.cx + 75, v.cy + 59, v.cy + 91});
      z.push_back({Control::Sound, v.cx + 12, v.cx + 59, v.cy - 98, v.cy - 52});
      z.push_back({Control::Music, v.cx - 59, v.cx - 12, v.cy - 98, v.cy - 52});
      break;
    case Page::Settings:
      z.push_back({Control::Ask, -kInf, v.vx + 144, v.cy + 48, v.cy + 86});
      z.push_back({Control::Language, v.vx + v.W - 144, kInf, v.cy - 135, v.cy - 48});
      z.push_back({Control::Sound, v.cx - 98, v.cx - 51, v.cy - 93, v.cy - 46});
      z.push_back({Control::Music, v.cx - 98, v.cx - 51, v.cy - 153, v.cy - 106});
      break;
    case Page::Profile:
      z.push_back({Control::Leaderboards, v.cx - 95, v.cx - 61, v.cy - 159, v.cy + 11});
      z.push_back({Control::Achievements, v.cx + 61, v.cx + 95, v.cy - 159, v.cy + 11});
      break;
  }
  return z;
}

// The confirmation's yes and no buttons.
std::array<Zone, 2> answers() {
  const View v = view();
  const double yes = v.vx + v.W / 4, no = v.vx + 3 * v.W / 4;
  return {{{Control::Yes, yes - 11, yes + 32, v.cy + 5, v.cy + 53},
           {Control::No, no - 31, no + 12, v.cy + 5, v.cy + 53}}};
}

// The controls that the keys' focus moves between: the confirmation's answers while it is
// open, otherwise the page's controls, each box cut to the view.
std::vector<Focusable> focusables(Page menu, bool confirming) {
  const View v = view();
  std::vector<Focusable> out;
  auto add = [&](const Zone& z) {
    const int code = static_cast<int>(z.code);
    if (z.code == Control::Back) {
      out.push_back(back_button_focus(code, v.vx, v.vy));
      return;
    }
    out.push_back({code, std::max(z.x1, v.vx), std::max(z.y1, v.vy), std::min(z.x2, v.vx + v.W),
                   std::min(z.y2, v.vy + v.H)});
  };
  if (confirming) {
    for (const Zone& z : answers()) add(z);
  } else {
    for (const Zone& z : controls(menu)) add(z);
  }
  return out;
}

// Where the focus first shows: on the safe answer, or on the way back (which resumes play on
// the pause page).
Control default_focus(bool confirming) { return confirming ? Control::No : Control::Back; }

// Sets the camera to the title or the play framing (only the view moves) and refreshes the
// view globals from it.
void frame_view(eng::World& w, bool play_framing) {
  eng::Display fitted = w.display();
  fit_display(fitted, play_framing);
  w.display().view = fitted.view;
  g.anchura = fitted.view.w;
  g.altura = fitted.view.h;
  g.winx = fitted.view.x;
  g.winy = fitted.view.y;
}

void set_gain(const char* sound, double gain) { fade(sound, gain, 0); }

void for_each_fog(eng::World& w, bool on) {
  for (eng::Object* o : w.all_of(eng::kind_of<object33>()))
    static_cast<object33*>(o)->fog_update(on);
}

// The setting as the save file stores it.
void save_setting(const char* key, int value) {
  SaveFile f;
  f.write("guardar1", key, value);
}

// The freeze: the fog stops drifting, the last frame is kept as an image (returned) and
// every object but `keeper` stands still.
eng::ImageId freeze_game(eng::Object& keeper) {
  eng::World& w = keeper.world();
  for_each_fog(w, false);
  const eng::ImageId shot = w.canvas().snapshot();
  w.deactivate_all_except(&keeper);
  return shot;
}

// Undoes the freeze: frees the image (and zeroes it), wakes every object, lets the fog drift.
void thaw_game(eng::World& w, eng::ImageId& snapshot) {
  if (snapshot != 0) w.canvas().image_free(snapshot);
  snapshot = 0;
  w.activate_all();
  for_each_fog(w, true);
}

}  // namespace

std::string perfect_rate_line(const std::string& label, double perfect, double pieces) {
  if (pieces <= 0) return label + " -";
  return label + " " + whole_text(std::ceil(100 * perfect / pieces)) + "%";
}

// --- opening ---

void open_pause_page(eng::World& w, double x, double y) {
  play("snd_click2");
  for (const char* s : kMachinery)
    if (playing(s)) set_gain(s, 0.3 * g.sonido);
  pausa* m = w.create<pausa>(x, y);
  m->menu = Page::Pause;
  m->txt[1] = lang_text(g.idioma, 11);
  m->txt[2] = lang_text(g.idioma, 12);
  m->pausafondo = freeze_game(*m);
}

bool open_pause_page_if_allowed(eng::World& w) {
  if (w.exists<pausa>()) return false;
  // The same test as the pause button's: the stage object steps (the scene is not frozen),
  // the session is in play or the tutorial, and no restart is under way.
  const fondo* stage = w.find<fondo>();
  const constructor* c = w.find<constructor>();
  if (!stage || !c || !c->pausable() || w.exists<reinicio>()) return false;
  open_pause_page(w, stage->x, stage->y);
  return true;
}

bool pause_for_focus_loss(eng::World& w) {
  return w.exists<pausa>() || open_pause_page_if_allowed(w);
}

void open_title_page(eng::World& w, yatai& stall, Page menu) {
  stall.click = 1;
  pausa* m = w.create<pausa>(stall.x, stall.y);
  frame_view(w, true);
  m->menu = menu;
  if (menu == Page::Settings) {
    m->txt[1] = lang_text(g.idioma, 2);
    m->txt[2] = lang_text(g.idioma, 21);
  } else {
    const int keys[] = {4, 3, 5, 6, 7, 8, 9};
    for (std::size_t i = 0; i < 7; ++i) m->txt[i + 1] = lang_text(g.idioma, keys[i]);
  }
  if (stall.mus == 1) {
    for (const char* s : {"snd_tema3", "snd_motor4"})
      if (playing(s)) set_gain(s, 0.3);
  }
  if (menu == Page::Profile) {
    if (const constructor* c = w.find<constructor>()) {
      const double level = level_value(c->nivel);
      m->nivelmenu = level;
      m->barraexp = bar_fill(level);
      m->logros = c->logromisc[0];
      m->Rpiezastotales = c->piezastotales;
      m->Rcomandastotales = c->comandastotales;
      m->Rperfectastotales = c->perfectastotales;
      m->Rpuntosrecord = c->puntosrecord;
    }
  }
  m->pausafondo = freeze_game(*m);
}

// --- the page ---

void pausa::on_create() {
  SaveFile f;
  musica = f.read("guardar1", "musica", 1) == 0 ? 0 : 1;
  pulsar = Control::None;
  play("snd_click2");
}

void pausa::on_step() {
  eng::World& w = world();
  // The services screen drawn over the profile page takes every touch.
  if (w.exists<servicios>()) return;
  const eng::Input& in = w.input();
  if (in.pointer_pressed()) foco = Control::None;  // touch and mouse need no focus ring
  if (handle_keys(in)) return;
  if (in.pointer_released()) {
    act();
    if (!alive()) return;
  }
  if (in.pointer_held()) track(in.pointer_x(), in.pointer_y());
}

// Keys act on their press. Returns whether the page is done (closed, or the game leaving).
bool pausa::handle_keys(const eng::Input& in) {
  const bool was_confirming = confirming();
  if (menu == Page::Options && back_pressed(in)) {
    leave_options();
    return false;
  }
  const Page root = menu == Page::Options ? volver : menu;
  if (back_pressed(in) || (root == Page::Pause && pause_pressed(in))) {
    if (!was_confirming) {
      close();
      return true;
    }
    play("snd_click3");
    pulsar = Control::None;
    if (foco != Control::None) foco = Control::Ask;  // back on the button that asked
    return false;
  }
  if (const Nav nav = focus_move(in)) {
    play("snd_click");
    foco = foco == Control::None
               ? default_focus(was_confirming)
               : Control(move_focus(focusables(menu, was_confirming), static_cast<int>(foco), nav));
    return false;
  }
  if (!activate_pressed(in)) return false;
  play("snd_click");
  pulsar = foco != Control::None ? foco : default_focus(was_confirming);
  act();
  if (!alive()) return true;
  if (confirming()) {
    foco = Control::No;
  } else if (was_confirming) {
    foco = Control::Ask;
  }
  return false;
}

void pausa::act() {
  if (pulsar == Control::Back) {
    if (menu == Page::Options) {
      leave_options();
    } else {
      close();
    }
    return;
  }
  if (pulsar == Control::More && menu != Page::Options) {
    open_options();
    return;
  }
  switch (menu) {
    case Page::Options:
      if (pulsar == Control::Vibration || pulsar == Control::Motion || pulsar == Control::Marks)
        toggle_option(pulsar);
      break;
    case Page::Pause:
    case Page::Settings:
      if (pulsar == Control::Ask) {
        play("snd_click2");
        pulsar = Control::Asking;
      } else if (pulsar == Control::Language && menu == Page::Settings) {
        play("snd_click2");
        switch_language();
      } else if (pulsar == Control::Sound) {
        toggle_sound();
      } else if (pulsar == Control::Music) {
        toggle_music();
      } else if (pulsar == Control::Yes) {
        if (menu == Page::Pause) {
          leave_game();
        } else {
          replay_tutorials();
        }
      } else if (pulsar == Control::No) {
        play("snd_click3");
        pulsar = Control::None;
      }
      break;
    case Page::Profile:
      if (pulsar == Control::Leaderboards || pulsar == Control::Achievements) {
        play("snd_click2");
        open_services(pulsar == Control::Leaderboards);
        pulsar = Control::None;
      }
      break;
  }
}

// A touch on a control holds it; sliding off lets go. While the confirmation is open only
// its two answers respond.
void pausa::track(double px, double py) {
  for (const Zone& z : controls(menu)) {
    if (z.holds(px, py)) {
      if (!confirming()) {
        if (pulsar == Control::None) play("snd_click");
        pulsar = z.code;
      }
    } else if (pulsar == z.code) {
      pulsar = Control::None;
    }
  }
  if (!confirming()) return;
  for (const Zone& z : answers()) {
    if (z.holds(px, py)) {
      if (pulsar == Control::Asking) play("snd_click");
      pulsar = z.code;
    } else if (pulsar == z.code) {
      pulsar = Control::Asking;
    }
  }
}

// The gains a closed page leaves: the title loops by the music setting, the machinery by
// the sound setting.
void pausa::restore_gains() const {
  set_gain("snd_tema3", musica == 1 ? 0.8 : 0);
  set_gain("snd_motor4", musica == 1 ? 1 : 0);
  for (const char* s : kMachinery) set_gain(s, g.sonido);
}

void pausa::close() {
  eng::World& w = world();
  play("snd_click3");
  if ((menu == Page::Options ? volver : menu) != Page::Pause) frame_view(w, false);
  thaw_game(w, pausafondo);
  restore_gains();
  remove();
}

// The run is abandoned without banking anything: only the results screen banks.
void pausa::leave_game() {
  eng::World& w = world();
  thaw_game(w, pausafondo);
  restore_gains();
  w.restart_game();
}

void pausa::replay_tutorials() {
  eng::World& w = world();
  play("snd_click2");
  frame_view(w, false);
  thaw_game(w, pausafondo);
  restore_gains();
  // Their save flags stay as they are: each lesson clears its own when it ends.
  if (!w.exists<tutorial>()) {
    w.create<tutorial>(224, 144);
    if (!w.exists<tutre>()) w.create<tutre>(224, 244);
  }
  if (pausab* b = w.find<pausab>()) b->modo = 1;
  // The stall folds into the crane at once, its music playing on until the fold is done.
  if (yatai* stall = w.find<yatai>()) stall->modo = -1;
  remove();
}

void pausa::toggle_sound() {
  g.sonido = g.sonido == 1 ? 0 : 1;
  world().audio().set_group_gain(g.sonido);
  save_setting("sonido", g.sonido);
  pulsar = Control::None;
}

void pausa::toggle_music() {
  musica = musica == 1 ? 0 : 1;
  set_gain("snd_tema3", musica == 1 ? 0.8 : 0);
  set_gain("snd_motor4", musica == 1 ? 1 : 0);
  save_setting("musica", musica);
  // The stall stands frozen under the page, so it is reached past the lookups.
  for (eng::Object* o : world().all_of(eng::kind_of<yatai>())) static_cast<yatai*>(o)->mus = musica;
  pulsar = Control::None;
}

// The options page opens over the page it came from, which it goes back to.
void pausa::open_options() {
  play("snd_click2");
  volver = menu;
  menu = Page::Options;
  pulsar = Control::None;
  if (foco != Control::None) foco = Control::Back;
}

void pausa::leave_options() {
  play("snd_click3");
  menu = volver;
  pulsar = Control::None;
  if (foco != Control::None) foco = Control::More;
}

void pausa::toggle_option(Control c) {
  play("snd_click2");
  Ajustes a = ajustes();
  if (c == Control::Vibration) a.vibrar = 1 - a.vibrar;
  // Less motion leaves the system's wish for the player's own choice.
  if (c == Control::Motion) a.movimiento = reduced_motion() ? 0 : 1;
  if (c == Control::Marks) a.marcas = 1 - a.marcas;
  set_ajustes(a);
  pulsar = Control::None;
}

void pausa::switch_language() {
  g.idioma = g.idioma == 1 ? 0 : 1;
  save_setting("idioma", g.idioma);
  pulsar = Control::None;
}

// Without the platform, a player who is not signed in is offered sign-in; the page stays.
void pausa::open_services(bool leaderboards) {
  eng::GameServices* s = setup.services;
  if (!s) return;
  if (s->available()) {
    if (leaderboards) {
      s->show_leaderboards();
    } else {
      s->show_achievements();
    }
    open_service_screen(world());
  } else if (!s->signed_in()) {
    s->sign_in();
  }
}

void pausa::on_game_end() {
  if (pausafondo != 0) world().canvas().image_free(pausafondo);
  pausafondo = 0;
}

void pausa::write_fields(eng::JsonWriter& w) const {
  w.field("menu", static_cast<int>(menu)).key("txt").begin_array();
  for (std::size_t i = 1; i < txt.size(); ++i) w.value(txt[i]);
  w.end_array();
  w.field("pausafondo", pausafondo).field("musica", musica);
  w.field("pulsar", static_cast<int>(pulsar)).field("foco", static_cast<int>(foco));
  w.field("volver", static_cast<int>(volver));
  w.field("nivelmenu", nivelmenu).field("barraexp", barraexp).field("logros", logros);
  w.field("Rpuntosrecord", Rpuntosrecord).field("Rpiezastotales", Rpiezastotales);
  w.field("Rperfectastotales", Rperfectastotales).field("Rcomandastotales", Rcomandastotales);
}

// --- drawing ---

void pausa::on_draw() {
  switch (menu) {
    case Page::Pause: draw_pause(); break;
    case Page::Settings: draw_settings(); break;
    case Page::Profile: draw_profile(); break;
    case Page::Options: draw_options(); break;
  }
  if (foco == Control::None || world().exists<servicios>()) return;
  const std::vector<Focusable> items = focusables(menu, confirming());
  if (const Focusable* f = find_focus(items, static_cast<int>(foco)))
    draw_focus(world().canvas(), *f);
}

// The frozen screen under its wash, and the cream band across the middle with the header.
void pausa::draw_backdrop(bool band) const {
  eng::Canvas& cv = world().canvas();
  const View v = view();
  if (pausafondo != 0 && cv.image_exists(pausafondo))
    cv.image_stretched(pausafondo, v.vx, v.vy, v.W, v.H);
  cv.rect(v.vx, v.vy, v.vx + v.W, v.vy + v.H, kWash, 0.6);
  if (!band) return;
  cv.rect(v.vx, v.cy - 20, v.vx + v.W, v.cy + 20, kCreamLight);
  cv.text(fnt("fnt_miss"), v.cx, v.cy, txt[1], eng::HAlign::Center, eng::VAlign::Middle, 1, 1, 0,
          kTeal);
}

// The question over an opaque panel (its answers are buttons).
void pausa::draw_confirmation(bool stripes) const {
  eng::Canvas& cv = world().canvas();
  const View v = view();
  cv.rect(v.vx, v.vy, v.vx + v.W, v.vy + v.H, kTeal);
  const int font = fnt("fnt_base");
  double qy = v.cy - 50;
  if (stripes) {
    const int tile = spr("spr_caution2");
    const int n = static_cast<int>(std::ceil(v.W / 18));
    for (const double ty : {v.cy - 32, v.cy - 14})
      for (int i = 0; i < n; ++i) cv.sprite(tile, 0, v.vx + 9 + 18 * i, ty);
    qy = v.cy - 49;
    cv.text(font, v.cx + 3, qy + 3, txt[2], eng::HAlign::Center, eng::VAlign::Middle, 2, 2, 0,
            kTealDark);
  }
  cv.text(font, v.cx, qy, txt[2], eng::HAlign::Center, eng::VAlign::Middle, 2, 2, 0, kCreamLight);
}

std::vector<pausa::Button> pausa::buttons() const {
  const View v = view();
  const int exit = spr("spr_exit");
  if (confirming()) {
    return {{Control::Yes, exit, pulsar == Control::Yes ? 3 : 2, v.vx + v.W / 4 - 6, v.cy + 10},
            {Control::No, exit, pulsar == Control::No ? 5 : 4, v.vx + 3 * v.W / 4 - 26, v.cy + 10}};
  }
  const Button back{Control::Back, exit, held(Control::Back), v.vx + 10, v.vy + 10};
  const Button more{Control::More, spr("spr_mas"), held(Control::More), v.vx + v.W - 10, v.vy + 10};
  // The toggles by their settings and held states.
  const int sound = (g.sonido == 1 ? 0 : 2) + held(Control::Sound);
  const int music = (musica == 1 ? 0 : 2) + held(Control::Music);
  switch (menu) {
    case Page::Pause:
      return {{Control::Sound, spr("spr_sonido2"), sound, v.cx + 35, v.cy - 75},
              {Control::Music, spr("spr_music"), music, v.cx - 35, v.cy - 75},
              {Control::Ask, spr("spr_restart"), 2 * g.idioma + held(Control::Ask), v.cx, v.cy + 75},
              back, more};
    case Page::Settings:
      return {back,
              {Control::Ask, spr("spr_tuto"), held(Control::Ask), v.vx, v.cy + 65},
              {Control::Language, spr("spr_idiomas1"), 2 * g.idioma + held(Control::Language),
               v.vx + v.W, v.cy - 114},
              {Control::Sound, spr("spr_sonido2"), sound, v.cx - 75, v.cy - 70},
              {Control::Music, spr("spr_music"), music, v.cx - 75, v.cy - 130},
              more};
    case Page::Profile: {
      const int banner = spr("spr_marco_des1");
      return {{Control::Leaderboards, banner, 4 + 2 * g.idioma + held(Control::Leaderboards),
               v.cx - 78, v.cy - 159},
              {Control::Achievements, banner, 2 * g.idioma + held(Control::Achievements),
               v.cx + 78, v.cy - 159},
              back};
    }
    case Page::Options: {
      const Ajustes& a = ajustes();
      const bool on[] = {a.vibrar == 1, reduced_motion(), a.marcas == 1};
      std::vector<Button> out = {back};
      for (int i = 0; i < 3; ++i) {
        const OptionRow& r = kOptionRows[i];
        out.push_back({r.code, spr(r.sprite), (on[i] ? 0 : 2) + held(r.code), v.cx - 80, v.cy + r.dy});
      }
      return out;
    }
  }
  return {};
}

std::vector<eng::Rect> pausa::button_boxes() const {
  std::vector<eng::Rect> out;
  for (const Button& b : buttons()) out.push_back(sprite_rect(b.sprite, b.x, b.y));
  return out;
}

void pausa::draw_buttons() const {
  eng::Canvas& cv = world().canvas();
  for (const Button& b : buttons()) cv.sprite(b.sprite, b.frame, b.x, b.y);
}

void pausa::draw_pause() const {
  draw_backdrop(true);
  if (confirming()) draw_confirmation(true);
  draw_buttons();
}

void pausa::draw_settings() const {
  eng::Canvas& cv = world().canvas();
  const View v = view();
  draw_backdrop(true);
  if (confirming()) {
    draw_confirmation(false);
    draw_buttons();
    return;
  }
  draw_buttons();
  const int font = fnt("fnt_base");
  // A light band under the credits, which would otherwise sit on whatever the frozen screen shows.
  cv.rect(v.vx, v.vy + v.H - 60, v.vx + v.W, v.vy + v.H, kCreamLight, 0.6);
  const Text credits[] = {Text::Credits1, Text::Credits2, Text::Credits3};
  for (int i = 0; i < 3; ++i)
    cv.text(font, v.vx + 15, v.vy + v.H - 55 + 15 * i, text(credits[i]), eng::HAlign::Left,
            eng::VAlign::Top, 1, 1, 0, kTealDark);
}

void pausa::draw_options() const {
  eng::Canvas& cv = world().canvas();
  const View v = view();
  draw_backdrop(false);
  const double hy = v.cy + kOptionsHeader;
  cv.rect(v.vx, hy - 20, v.vx + v.W, hy + 20, kCreamLight);
  cv.text(fnt("fnt_miss"), v.cx, hy, text(Text::Options), eng::HAlign::Center, eng::VAlign::Middle, 1,
          1, 0, kTeal);
  // A dark band under the labels, which would otherwise sit on whatever the frozen screen shows.
  cv.rect(v.vx, v.cy + kOptionRows[0].dy - 30, v.vx + v.W, v.cy + kOptionRows[2].dy + 30, kTealDark, 0.45);
  draw_buttons();
  const int font = fnt("fnt_resul");
  for (const OptionRow& r : kOptionRows) {
    cv.text(font, v.cx - 49, v.cy + r.dy + 1, text(r.label), eng::HAlign::Left, eng::VAlign::Middle, 1,
            1, 0, kTealDark);
    cv.text(font, v.cx - 50, v.cy + r.dy, text(r.label), eng::HAlign::Left, eng::VAlign::Middle, 1, 1,
            0, kCreamLight);
  }
}

void pausa::draw_profile() const {
  eng::Canvas& cv = world().canvas();
  const View v = view();
  const int font = fnt("fnt_resul");
  draw_backdrop(false);

  cv.text(font, v.cx + 2, v.cy - 194, txt[1], eng::HAlign::Center, eng::VAlign::Middle, 1, 1, 0,
          kTeal);
  cv.text(font, v.cx, v.cy - 194, txt[1], eng::HAlign::Center, eng::VAlign::Middle, 1, 1, 0,
          kCreamLight);

  const RankBadge badge = rank_badge(nivelmenu);
  if (badge.shown) {
    cv.sprite(spr("spr_star"), badge.frame, v.cx - 1, v.cy - 209);
    if (badge.frame == 3)
      cv.text(font, v.cx, v.cy - 220, whole_text(badge.number), eng::HAlign::Center,
              eng::VAlign::Middle, 1, 1, 0, kCreamLight);
  }
  cv.sprite(spr("spr_arroz1"), 0, v.cx - 1, v.cy - 165);
  cv.text(font, v.cx - 1, v.cy - 165, whole_text(shown_level(nivelmenu)), eng::HAlign::Center,
          eng::VAlign::Middle, 1, 1, 0, kTeal);

  const int bar = spr("spr_marco_exp");
  cv.sprite(bar, 1, v.cx, v.cy - 65);
  if (barraexp > 0) cv.rect(v.cx - 13, v.cy + 4 - barraexp, v.cx + 12, v.cy + 4, kSunRed);
  cv.sprite(bar, 0, v.cx, v.cy - 65);

  const std::string worth[] = {whole_text(logros) + "/20", multiplier_text(logros),
                               text(Text::Experience)};
  const double worth_y[] = {v.cy - 204, v.cy - 189, v.cy - 179};
  for (int i = 0; i < 3; ++i)
    cv.text(font, v.cx + 78, worth_y[i], worth[i], eng::HAlign::Center, eng::VAlign::Top, 1, 1, 0,
            kCreamLight);
  draw_buttons();

  cv.rect(v.vx, v.cy + 40, v.vx + v.W, v.cy + 80, kCreamLight);
  cv.text(fnt("fnt_miss"), v.cx, v.cy + 46, txt[2], eng::HAlign::Center, eng::VAlign::Top, 1, 1, 0,
          kTeal);

  // A dark band under the figures, which would otherwise sit on whatever the frozen screen shows.
  cv.rect(v.vx, v.cy + 85, v.vx + v.W, v.cy + 185, kTealDark, 0.45);
  const std::string lines[] = {
      txt[3] + " " + whole_text(Rpuntosrecord), txt[4] + " " + whole_text(Rpiezastotales),
      txt[5] + " " + whole_text(Rperfectastotales),
      perfect_rate_line(txt[6], Rperfectastotales, Rpiezastotales),
      txt[7] + " " + whole_text(Rcomandastotales)};
  for (int i = 0; i < 5; ++i)
    cv.text(font, v.cx - 95, v.cy + 95 + 20 * i, lines[i], eng::HAlign::Left, eng::VAlign::Top, 1,
            1, 0, kCreamLight);
}

}  // namespace game

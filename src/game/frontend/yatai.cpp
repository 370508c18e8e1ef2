#include "game/frontend/yatai.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "engine/canvas.hpp"
#include "engine/json.hpp"
#include "engine/maths.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/inicio.hpp"
#include "game/core/language.hpp"
#include "game/core/palette.hpp"
#include "game/core/save_file.hpp"
#include "game/core/texts.hpp"
#include "game/fever/pruebatran.hpp"
#include "game/frontend/controls.hpp"
#include "game/frontend/menutran.hpp"
#include "game/frontend/pausa.hpp"
#include "game/frontend/pausab.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/frontend/trancintas.hpp"
#include "game/kinds.hpp"
#include "game/play/agarre3.hpp"
#include "game/play/constructor.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/transportar_dcha.hpp"
#include "game/play/transportar_izda.hpp"
#include "game/stage/base.hpp"
#include "game/stage/bol.hpp"
#include "game/stage/dragon.hpp"
#include "game/stage/farol.hpp"
#include "game/stage/fondo.hpp"
#include "game/stage/humo.hpp"
#include "game/stage/object33.hpp"
#include "game/stage/puntocuerda.hpp"
#include "game/stage/zoomout.hpp"

namespace game {

namespace {

// The rise carries the stall from the floor to the top of the crane's mast in 45 steps.
constexpr double kFloorY = 550, kTopY = 257;
constexpr double kRiseStep = 253.0 / 45;
constexpr double kLanternTopY = 214;
constexpr double kBowlX = 204, kBowlY = 302;  // where the bowl comes to rest on the statue
constexpr double kBowlRiseY = 514;   // where it rises from, 2 units a step
constexpr double kFogPlayY = 285;    // the landscape's height in play

// Where the title's parts stand, in units up from the stall's origin (its bottom centre).
constexpr double kPostXs[3] = {-26, 0, 26};
constexpr double kRidge = 57;      // the turntable's foot
constexpr double kGantryFoot = 61;  // the gantry stands on the turntable
constexpr double kGantryH = 21;     // up to the top of its top beam
constexpr double kSignHalf = 8;     // the sign sits on the top beam
constexpr double kHookY = 72.5;     // under the tie beam
constexpr double kOrnamentY = 69;   // the ornament's pivot
constexpr double kFishY = 64;       // the ridge fish, where their menutran fly from
constexpr double kFishLeft = -17, kFishRight = 16;
constexpr double kLeanX = 49, kLeanY = 7, kLeanScale = 0.45;  // the sign's copy on the street
constexpr double kArmX = 26, kArmY = 58;  // the arms' hinges, where the inner struts' are
constexpr double kHeadY = 89;       // the head block's foot once closed
constexpr double kHeadDrop = 60;    // how far above it the head starts
constexpr double kJawX = 4, kJawOpen = 18;
constexpr double kTitleSignX = -6, kTitleSignY = 111;
constexpr double kLanternXs[3] = {-20, -6, 8};  // where the charge lamps will be
constexpr double kKerbY = 551;  // the street's edge; a touch ending lower is in the gears' strip
constexpr double kLogoX = 240, kLogoY = 400, kLogoHideY = 445;
constexpr double kPromptX = 240, kPromptY = 445;
constexpr eng::Color kPrompt{255, 239, 204}, kPromptShadow{110, 60, 50};

// The crane's top rides this much lower, inside the stall, until state -8 extends it.
constexpr double kTopTelescope = 36;
// What the stage object shows over the crane in play, kept in step with fondo: the charge
// lamps (centres) on their sign, each the 11 x 18 lamp of a lantern picture 9 units down it;
// the hearts; the points.

constexpr double kLampW = 11, kLampH = 18, kLampTop = 9;




template <class T>
void show_all(eng::World& w, bool on) {
  for (T* o : w.all<T>()) o->visible = on;
}

// The claw and its rear grip, parked out of sight while the stall stands in for the crane.
void hide_claw(eng::World& w) {
  if (gancho2* claw = w.find<gancho2>()) claw->visible = false;
  if (agarre3* grip = w.find<agarre3>()) grip->visible = false;
}

}  // namespace

void yatai::on_create() {
  {
    SaveFile f;
    mus = f.read("guardar1", "musica", 1);
  }
  eng::World& w = world();
  if (restarting_into_play(*this)) {
    if (gancho2* claw = w.find<gancho2>()) claw->gancho = ClawState::Ready;
    for (const char* s : kMachinery) fade(s, g.sonido, 0);
    loop("snd_motor0");
    if (constructor* c = w.find<constructor>()) c->set_timer(1, 1);
    remove();
    return;
  }
  loop("snd_motor4");
  loop("snd_tema3");
  fade("snd_tema3", mus == 0 ? 0 : 0.8, 0);
  if (mus == 0) fade("snd_motor4", 0, 0);
  x = 240;
  y = kFloorY;
  show_all<transportar_dcha>(w, false);
  show_all<transportar_izda>(w, false);
  w.create<farol>(197, 507);
  hide_claw(w);
  show_all<puntocuerda>(w, false);
}

void yatai::on_step() {
  imagen += 0.5;
  if (imagen > 60) imagen = 0;
  bob_with_the_stall();
  // While the stall lives the claw stays parked.
  if (gancho2* claw = world().find<gancho2>()) claw->gancho = ClawState::Parked;

  switch (modo) {
    case 0:
      idle();
      break;
    case -1:
      if (colocar >= 10) {
        modo = -2;
      } else {
        colocar += 1.5;
      }
      break;
    case -2:
      if (colocar >= 17) {
        modo = -3;
        colocar = 0;
      } else {
        colocar += 1.5;
      }
      break;
    case -3:
      // The arms unfold while the two end pieces fly off; the first to land moves us on.
      if (imagen2 < 8) imagen2 += 0.5;
      if (colocar < 11) colocar += 0.5;
      if (world().count<menutran>() < 2) {
        world().create<menutran>(x + kFishLeft, y - kFishY);
        world().create<menutran>(x + kFishRight, y - kFishY);
      }
      break;
    case -5:
      if (colocar >= 22) {
        modo = -6;
        colocar = 18;
      } else {
        colocar += 2;
      }
      break;
    case -6:
      if (colocar > 0) colocar -= 2;
      if (colocar - 2 <= 0) {
        colocar = 0;
        play_at("snd_subirtorre", 1);
        fade("snd_subirtorre", 0.4 * g.sonido, 1200);
        modo = -7;
      }
      break;
    case -7:
      rise();
      break;
    case -8:
      if (colocar < 138) colocar += 6;
      if (colocar + 6 >= 138) {
        colocar = 0;
        modo = -9;
      }
      break;
    case -9:
      if (colocar < 154) colocar += 5;
      if (kBowlRiseY - 2 * colocar <= kBowlY) {
        eng::World& w = world();
        if (!w.exists<bol>()) {
          w.create<bol>(kBowlX, kBowlY);
          play("snd_bol");
        }
        if (!w.exists<dragon>()) w.create<dragon>(-8, 240);
      }
      if (colocar + 5 >= 154) {
        colocar = 15;
        hide_claw(world());
        world().create<pruebatran>(x, y)->visible = false;
        stop("snd_tema3");
        modo = -10;
      }
      break;
    case -10:
      if (colocar > 0) colocar -= 2;
      if (colocar - 2 <= 0) finish();
      break;
    default:
      break;
  }
}

// The lantern and the stall's top bob with the stall's animation, and the chimney puffs.
void yatai::bob_with_the_stall() {
  farol* lantern = world().find<farol>();
  if (!lantern) return;
  const double i = imagen;
  if (i == 7 || i == 21 || i == 37 || i == 51) world().create<humo>(x + 40, y - 32);
  if (i == 16.5 || i == 21.5 || i == 46.5 || i == 51.5) extra += 1;
  if (i == 25.5 || i == 55.5) extra -= 1;
  if (i == 27.5 || i == 57.5) {
    extra -= 1;
    lantern->y += 1;
  }
  if (i == 18 || i == 20 || i == 48 || i == 50) lantern->y -= 1;
  if (i == 30 || i == 60) lantern->y += 1;
}

void yatai::idle() {
  imagen2 = 0;
  colocar = 0;
  // An undamped swing of about 8 degrees either way.
  angle += 1.3 * swingclaw;
  if (angle > 0) swingclaw -= 0.005 * std::fabs(angle);
  if (angle < 0) swingclaw += 0.005 * std::fabs(angle);

  eng::World& w = world();
  const eng::Input& in = w.input();
  if (w.exists<reinicio>()) return;
  if (in.pointer_pressed()) foco = 0;
  if (title_keys(in) || !in.pointer_released()) return;
  // Only where the touch ends counts.
  if (in.pointer_y() <= kKerbY) {
    start_game();
    return;
  }
  // The gears: settings on the left, the profile on the right.
  if (w.exists<pausa>()) return;
  if (pausab::on_left_gear(in.pointer_x(), in.pointer_y())) {
    open_title_page(w, *this, pausa::Page::Settings);
  } else if (pausab::on_right_gear(in.pointer_x(), in.pointer_y())) {
    open_title_page(w, *this, pausa::Page::Profile);
  }
}

// The Up arrow always starts; Left and Right move the focus onto a gear and back to the stall;
// Enter, Space or pad A choose what has the focus.
// Returns whether the keys started the game or opened a page.
bool yatai::title_keys(const eng::Input& in) {
  eng::World& w = world();
  if (w.exists<pausa>()) return false;
  if (in.key_pressed(eng::kKeyUp)) {
    start_game();
    return true;
  }
  if (const Nav nav = focus_move(in)) {
    const int before = foco;
    if (nav.dx < 0) foco = foco == 2 ? 0 : 1;
    if (nav.dx > 0) foco = foco == 1 ? 0 : 2;
    if (nav.dy < 0) foco = 0;
    if (foco != before) play("snd_click");
    return false;
  }
  if (back_pressed(in)) foco = 0;
  if (!activate_pressed(in)) return false;
  if (foco == 0) {
    start_game();
  } else {
    play("snd_click");
    open_title_page(w, *this, foco == 1 ? pausa::Page::Settings : pausa::Page::Profile);
  }
  return true;
}

void yatai::start_game() {
  modo = -1;
  if (pausab* b = world().find<pausab>()) b->modo = 1;
  play("snd_menutra");
  fade("snd_tema3", 0, mus == 1 ? 2000 : 0);
}

void yatai::rise() {
  eng::World& w = world();
  farol* lantern = w.find<farol>();
  if (colocar >= 37) {
    if (!w.exists<zoomout>()) w.create<zoomout>(0, 0);
    if (y > kTopY) {
      y -= kRiseStep;
      if (lantern) lantern->y -= kRiseStep;
      // A clunk as the stall passes each of two marks on the way up.
      for (const auto& [mark, sound] : {std::pair{452.0, "snd_colocasubir1"},
                                        std::pair{342.0, "snd_colocasubir2"}}) {
        if (y > mark && y - kRiseStep <= mark) play(sound);
      }
      if (y - kRiseStep <= kTopY) {
        y = kTopY;
        if (lantern) lantern->y = kLanternTopY;
        trancintas* belts = w.find<trancintas>();
        if (!belts) belts = w.create<trancintas>(0, 0);
        belts->modo = 1;
        if (constructor* c = w.find<constructor>())
          c->set_timer(1, in_tutorial(w) ? 40 : 1);
        play("snd_abrirtorre");
        play("snd_colocasubir3");
        play("snd_subircontrapeso");
        modo = -8;
      }
    }
  }
  if (colocar < 100) {
    colocar += 6;
    object33* land = w.find<object33>();
    if (colocar > 37 && land) land->y += 6;
    if (colocar + 6 >= 100) {
      colocar = 100;
      if (land) land->y = kFogPlayY;
    }
  }
}

void yatai::finish() {
  eng::World& w = world();
  colocar = 0;
  show_all<puntocuerda>(w, true);
  for (zoomout* z : w.all<zoomout>()) z->remove();
  for (farol* l : w.all<farol>()) l->remove();
  play("snd_colocasubir2");
  stop("snd_abrirtorre");
  if (mus == 1) stop("snd_motor4");
  loop("snd_motor0");
  if (in_tutorial(w)) {
    if (constructor* c = w.find<constructor>()) c->inicio = StagePhase::Tutorial;
  }
  remove();
}

void yatai::write_fields(eng::JsonWriter& w) const {
  w.field("mus", mus).field("modo", modo).field("colocar", colocar).field("imagen", imagen);
  w.field("imagen2", imagen2).field("extra", extra).field("swingclaw", swingclaw);
  w.field("angle", angle).field("click", click).field("foco", foco);
}

// --- drawing ---

namespace {

// The crane of the play screen as the assembly leaves it, moved by:
struct Assembly {
  double dy = 0;          // the rise still to go
  double top_drop = 0;    // the crane's top still telescoped into the stall
  double jib_out = 1;     // 0: the jib's side pieces gathered on its middle, 1: in place
  double weight = 1;      // 0: the counterweight still up out of sight, 1: hanging
  double slide = 0;       // the counterweight and cable bracket's last slide in
  double strut_fold = 0;  // degrees the struts still lean out
};

// The pieces that ride on the crane's top, and of those the jib's side pieces.
constexpr std::string_view kTopPieces[] = {
    "spr_pieza1x", "spr_pieza2x", "spr_pieza3x", "spr_pieza5b", "spr_pieza1b", "spr_pieza2b",
    "spr_pieza3b", "spr_sobrecarga", "spr_tubo1", "spr_motor1", "spr_enganchex",
    "spr_piezacentrob"};
constexpr std::span<const std::string_view> kJibSides{kTopPieces, 7};
constexpr double kJibMiddle = 242;  // folded, a side piece sits centred on the middle clamp

bool among(const crane::Piece& p, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), p.sprite) != names.end();
}

bool is(const crane::Piece& p, std::string_view name) { return name == p.sprite; }

void draw_pieces(eng::World& w, std::span<const crane::Piece> pieces, const Assembly& a,
                 double r, double m, double swing) {
  eng::Canvas& cv = w.canvas();
  const crane::Claw claw(r, m, swing);
  for (const crane::Piece& p : pieces) {
    const int s = spr(p.sprite);
    double px = p.x, py = p.y + a.dy, turn = 0;
    if (among(p, kTopPieces)) py += a.top_drop;
    if (among(p, kJibSides)) {
      const double folded = kJibMiddle - w.sprites().get(s).w / 2;
      px = folded + (px - folded) * a.jib_out;
    }
    if (is(p, "spr_sobrecarga")) {
      if (a.weight <= 0) continue;
      py -= 60 * (1 - a.weight);
    }
    if (is(p, "spr_sobrecarga") || is(p, "spr_enganchex")) px += a.slide;
    // The left struts fold out to the left, the right ones to the right.
    if (is(p, "spr_diago1") || is(p, "spr_diago2")) turn = a.strut_fold;
    if (is(p, "spr_diago3") || is(p, "spr_diago4")) turn = -a.strut_fold;
    const crane::Placed at = crane::place_at(p, px, py, claw);
    cv.sprite(s, 0, at.x, at.y, 1, 1, at.angle + turn);
  }
}

}  // namespace

void yatai::on_draw() {
  eng::World& w = world();
  eng::Canvas& cv = w.canvas();
  // The posts stand on the ridge in every state; the crane's joints cover them in the end,
  // so once it shows they lean and bob with it.
  const gancho2* claw = w.find<gancho2>();
  const bool crane_shows = modo < -7 || (modo == -7 && colocar >= 37);
  const double lean = crane_shows && claw ? claw->rot : 0;
  const double lift = crane_shows && claw ? -3 * std::fabs(claw->movi) : extra;
  for (const double px : kPostXs) {
    const double left = x + px - 4 * lean - 1, foot = y - kRidge - lift;
    cv.rect(left, foot - 5, left + 2, foot, kSteel);
  }
  if (modo > -7 || (modo == -7 && y > kLogoHideY))
    cv.sprite(spr("spr_logo"), 0, kLogoX, kLogoY, 0.5, 0.5, 0, eng::kWhite, 0.9);
  if (modo >= -7) cv.sprite(spr("spr_suelomenu"), 0, 240, kKerbY + (kFloorY - y));
  if (modo == 0) {
    draw_idle();
  } else if (modo >= -3) {
    draw_folding();
  } else if (!crane_shows) {
    draw_head();
  } else {
    draw_crane();
  }
}

void yatai::draw_idle() const {
  eng::Canvas& cv = world().canvas();
  const double top = y - extra;
  cv.sprite(spr("spr_yatai1"), imagen, x, y);
  cv.sprite(spr("spr_basemenu"), 0, x, top - kRidge);
  cv.sprite(spr("spr_puentemenu"), 0, x, top - kGantryFoot);
  cv.sprite(spr("spr_tablamenu"), 0, x, top - kGantryFoot - kGantryH - kSignHalf);
  cv.sprite(spr("spr_enganchemenu"), 0, x, top - kHookY);
  cv.sprite(spr("spr_ganchobase1"), 0, x, top - kOrnamentY, 1, 1, angle);
  const int fish = spr("spr_menutran");
  cv.sprite(fish, 0, x + kFishLeft, top - kFishY, -1, 1);
  cv.sprite(fish, 0, x + kFishRight, top - kFishY);
  // A second copy of the sign leans on the cart, under the pot.
  cv.sprite(spr("spr_tablamenu"), 0, x + kLeanX, y - kLeanY, kLeanScale, kLeanScale, -30);
  if (swingclaw >= -0.15 && click == 1) {
    // A faint shadow keeps the pale prompt readable on the light sky.
    const Hand hand = hand_in_use(world().input());
    const std::string prompt = hand == Hand::Touch ? lang_text(g.idioma, 1)
                               : hand == Hand::Keys ? text(Text::StartKeys)
                                                    : text(Text::StartPad);
    const int font = fnt("fnt_base");
    cv.text(font, kPromptX + 0.4, kPromptY + 0.6, prompt, eng::HAlign::Center,
            eng::VAlign::Middle, 1, 1, 0, kPromptShadow, 0.3);
    cv.text(font, kPromptX, kPromptY, prompt, eng::HAlign::Center, eng::VAlign::Middle, 1, 1, 0,
            kPrompt, 0.65);
  }
}

// States -1 to -3: the gantry, its sign and the turntable fold down into the roof, the
// ornament slides off to the right, the leaning sign slides away; then the arms unfold.
void yatai::draw_folding() const {
  eng::World& w = world();
  eng::Canvas& cv = w.canvas();
  const double top = y - extra;
  const double k = modo == -3 ? 1 : std::clamp(colocar / 18, 0.0, 1.0);
  const double c3 = modo == -3 ? colocar : 0;
  cv.sprite(spr("spr_yatai1"), imagen, x, y);
  if (k < 1) {
    const double stand = 1 - k;
    cv.sprite(spr("spr_basemenu"), 0, x, top - kRidge, 1, stand);
    cv.sprite(spr("spr_puentemenu"), 0, x, top - kGantryFoot, 1, stand);
    cv.sprite(spr("spr_tablamenu"), 0, x, top - kGantryFoot - (kGantryH + kSignHalf) * stand, 1,
              stand);
    cv.sprite(spr("spr_enganchemenu"), 0, x, top - kGantryFoot - (kHookY - kGantryFoot) * stand,
              1, stand);
    cv.sprite(spr("spr_tablamenu"), 0, x + kLeanX + 40 * k, y - kLeanY, kLeanScale, kLeanScale,
              -30 - 60 * k, eng::kWhite, stand);
  }
  const double ornament_alpha = 1 - c3 / 11;
  if (ornament_alpha > 0) {
    const double oy = top - kOrnamentY + (kOrnamentY - kFishY) * k;
    cv.sprite(spr("spr_ganchobase1"), 0, x + 32 * k + 2 * c3, oy, 1, 1,
              angle * (1 - k) - 90 * k - 10 * c3, eng::kWhite, ornament_alpha);
  }
  // The ridge fish stay until their flying copies show.
  bool flying = false;
  for (const menutran* m : w.all<menutran>()) flying = flying || m->visible;
  if (!flying) {
    const int fish = spr("spr_menutran");
    cv.sprite(fish, 0, x + kFishLeft, top - kFishY, -1, 1);
    cv.sprite(fish, 0, x + kFishRight, top - kFishY);
  }
  if (modo == -3) {
    const int arm = spr("spr_brazomenu");
    cv.sprite(arm, imagen2 * 2, x - kArmX, top - kArmY);
    cv.sprite(arm, imagen2 * 2, x + kArmX, top - kArmY, -1, 1);
  }
}

// States -5 and -6, and -7 until the stall opens: the head comes down onto the arms, its jaws
// close on them, the sign drops onto it and the three lanterns swing to rest under it.
void yatai::draw_head() const {
  eng::Canvas& cv = world().canvas();
  const double top = y - extra;
  const double drop = modo == -5 ? kHeadDrop * (1 - colocar / 22) : 0;
  const double open = modo == -5 ? kJawOpen : modo == -6 ? colocar : 0;
  cv.sprite(spr("spr_yatai1"), imagen, x, y);
  const int arm = spr("spr_brazomenu");
  cv.sprite(arm, 16, x - kArmX, top - kArmY);
  cv.sprite(arm, 16, x + kArmX, top - kArmY, -1, 1);
  const double head = top - kHeadY - drop;
  cv.sprite(spr("spr_cabezaleng1"), 0, x - kJawX - open, head);
  cv.sprite(spr("spr_cabezaleng2"), 0, x + kJawX + open, head);
  cv.sprite(spr("spr_cabezal"), 0, x, head);
  if (modo == -5) return;
  const double settle = modo == -6 ? colocar : 0;
  const double sign_y = top - kTitleSignY - 4 * settle;
  cv.sprite(spr("spr_tablamenu"), 0, x + kTitleSignX, sign_y);
  const int lantern = spr("spr_farolmenu");
  for (int k = 0; k < 3; ++k) {
    const double swing = 2.5 * settle * eng::sin(imagen + 2 * k);
    cv.sprite(lantern, 0, x + kLanternXs[k], sign_y + kSignHalf, 1, 1, swing);
  }
}

// States -7 (once the stall opens) to -10: the play screen's crane, still coming together.
void yatai::draw_crane() const {
  eng::World& w = world();
  eng::Canvas& cv = w.canvas();
  const gancho2* claw = w.find<gancho2>();
  const double r = claw ? claw->rot : 0, m = claw ? std::fabs(claw->movi) : 0;
  const double turn = claw ? claw->swing : 0;
  // State -10 runs colocar down from 15 by 2 and the stall's last frame is drawn at 3: the
  // struts, counterweight and bracket come home there, so that the stage object takes over
  // from exactly that picture.
  constexpr double kFoldStart = 15, kLastDrawn = 3, kStrutFold = 3.2 * kFoldStart;
  const double still =
      modo == -10 ? std::max(0.0, (colocar - kLastDrawn) / (kFoldStart - kLastDrawn)) : 1;
  Assembly a;
  a.dy = y - kTopY;
  a.top_drop = modo == -7   ? kTopTelescope
               : modo == -8 ? std::max(0.0, kTopTelescope - (colocar - 100))
                            : 0;
  a.jib_out = modo > -9 ? 0 : modo == -9 ? std::clamp(colocar / 100, 0.0, 1.0) : 1;
  a.weight = modo > -9 ? 0 : modo == -9 ? std::clamp(colocar / 100, 0.0, 1.0) : 1;
  a.slide = modo == -10 ? kFoldStart * still : 0;
  a.strut_fold = kStrutFold * still;
  draw_pieces(w, crane::structure(), a, r, m, turn);

  if (modo <= -8) cv.sprite(spr("spr_shiba"), 0, crane::kStallX - 4 * r, crane::kShibaY + 3 * m);
  const fondo* f = w.find<fondo>();
  cv.sprite(spr("spr_yatai2"), f ? f->imagen : imagen / 2, crane::kStallX - 4 * r,
            crane::kStallY + 3 * m + a.dy);
  // The charge lamps' sign, its three lamps unlit.
  const double ly = crane::kLampY + 3 * m + a.dy + a.top_drop;
  cv.sprite(spr("spr_tabla"), 0, crane::kLampX[1] - 3 * r, ly);
  for (const double lx : crane::kLampX)
    cv.sprite_part(spr("spr_farol4"), 0, 0, kLampTop, kLampW, kLampH, lx - 3 * r - kLampW / 2,
                   ly - kLampH / 2);
  draw_pieces(w, crane::front_jib(), a, r, m, turn);

  // The lives and the points fade in as the crane closes, where the stage object shows them.
  if (modo == -10 && f) {
    const double show = 1 - still;
    for (int k = 0; k < std::clamp(static_cast<int>(f->vida), 0, 3); ++k)
      cv.sprite(spr("spr_corazon"), 0, crane::kHeartX[k] - 3 * r, crane::kHeartY + 2 * r + 3 * m, 1, 1, r,
                eng::kWhite, show);
    if (const constructor* c = w.find<constructor>()) {
      const std::string points = "-" + std::to_string(static_cast<long long>(c->cuenta)) + "-";
      cv.text(fnt("fnt_miss"), crane::kPointsX - 3 * r, crane::kPointsY + 2 * r + 3 * m, points,
              eng::HAlign::Center, eng::VAlign::Middle, crane::kPointsScale, crane::kPointsScale, -15 + r,
              crane::kPointsColour, show);
    }
  }

  // The bowl and the statue's columns rise 2 units a step into place.
  if (modo < -7) {
    const base* b = w.find<base>();
    const double bx = b ? b->x : kBowlX + 1;
    const double rise = modo == -8   ? kBowlRiseY + 2 * (136 - colocar)
                        : modo == -9 ? kBowlRiseY - 2 * colocar
                                     : kBowlY;
    const double by = std::max(rise, kBowlY);
    if (by > kBowlY) cv.sprite(spr("spr_bol"), 0, bx - 1, by);
    cv.sprite(spr("spr_columna2"), 0, bx + 23, by + 141);
    cv.sprite(spr("spr_columna1"), 0, bx + 23, by + 142);
  }
}

}  // namespace game

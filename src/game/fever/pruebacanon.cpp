#include "game/fever/pruebacanon.hpp"

#include <cmath>

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/fever/efectoencender.hpp"
#include "game/play/gancho2.hpp"
#include "game/stage/marcos.hpp"

namespace game {

namespace {

constexpr double kStart = 225;      // distancia of a leaving cannon
constexpr double kSlidePace = 9;    // along the jib, units per frame
constexpr double kLeftEnd = 71;     // where the leaving cannon stops on the jib
constexpr double kBarsWithin = 210; // the bars close in once the cannon is this near
constexpr double kBrakeBelow = 110; // the dropping cannon brakes below this height
constexpr eng::Color kCable{52, 65, 76}, kFeed{78, 82, 88};

// The height of the claw's mount on the jib: the cannon hangs from it.
double mount_height(const gancho2& claw) {
  return 161 + 3 * claw.rot + 3 * std::fabs(claw.movi);
}

}  // namespace

void pruebacanon::on_create() {
  depth = -20;  // in front of the claw and the pieces
  rebote = 1;
  if (arriving()) {
    distancia = kArriving;
    vspeed = 18;
    y = g.winy - 10;
  } else {
    distancia = kStart;
    vspeed = 0;
  }
}

bool pruebacanon::arriving() const {
  const gancho2* claw = world().find<gancho2>();
  return claw && claw->sobre == 30;
}

void pruebacanon::on_step() {
  gancho2* claw = world().find<gancho2>();
  if (!claw) return;
  const double m = mount_height(*claw);
  if (arriving()) {
    arrive(*claw, m);
  } else {
    leave(*claw, m);
  }
}

void pruebacanon::arrive(gancho2& claw, double m) {
  eng::World& w = world();
  if (distancia == kArriving) {
    // It drops fast, brakes, overshoots the mount, rises back past it faster and faster and
    // snaps onto it with a jolt once it is higher above the mount than its speed.
    if (vspeed > 0.6 && y > kBrakeBelow) vspeed *= 0.85;
    if (vspeed <= 0.6) {
      if (y > m) {
        if (vspeed >= 0) vspeed = -0.2;
        vspeed *= 1.6;
      }
      if (y - vspeed <= m) {
        y = m;
        vspeed = 0;
        claw.swing = 6;
      }
    }
  } else {
    y = m;
  }
  if (vspeed == 0 && slide(claw)) {
    // Coupled: the claw draws the cannon from now on, and the full-charge pulse winds down.
    for (efectoencender* e : w.all<efectoencender>()) e->borrar = 1;
    remove();
    return;
  }
  if (distancia > kBarsWithin) {
    x = claw.x - kBarsWithin;
  } else {
    if (!w.exists<marcos>()) w.create<marcos>(x, y);
    x = claw.x - distancia;
  }
  xscale = 1 + 0.02 * vspeed;
}

void pruebacanon::leave(gancho2& claw, double m) {
  if (y < -10) {
    remove();
    return;
  }
  if (distancia == kLifted) {
    vspeed -= 1.6;
  } else if (vspeed == 0) {
    y = m;
  }
  if (distancia > 0) {
    if (rebote == 1) {
      x = claw.x - (kStart - distancia);
      if (x <= kLeftEnd) {
        x = kLeftEnd;
        claw.swing = 8;
        rebote = 2;
        distancia = 0;
      }
    } else {
      x = kLeftEnd + distancia;
    }
  } else {
    x = kLeftEnd;
    // The winch takes over from the slide's sound.
    stop("snd_salircanon");
    if (!playing("snd_salircanon2")) {
      play_at("snd_salircanon2", 1);
      fade("snd_salircanon2", 0.2 * g.sonido, 1000);
    }
  }
  slide(claw);
  // Settled at the end: the cables come down, then hoist it with a dip.
  if (rebote == 0 && distancia <= 0 && distancia > kLifted) {
    if (distancia - 10 <= kLifted) {
      distancia = kLifted;
      vspeed = 12;
    } else {
      distancia -= 10;
    }
  }
  xscale = 1 + 0.02 * vspeed;
}

bool pruebacanon::slide(gancho2& claw) {
  if (rebote == 1) {
    if (distancia - kSlidePace <= 0) {
      distancia = 0;
      claw.swing = 8;
      rebote = 2;
    } else {
      distancia -= kSlidePace;
    }
  } else if (rebote == 2) {
    distancia = (distancia + kSlidePace) * 0.7;
    if (distancia > 20) rebote = 0;
  } else if (distancia >= 0) {
    distancia *= 0.92;
    if (distancia < 2) {
      distancia = 0;
      return true;
    }
  }
  return false;
}

void pruebacanon::on_draw() {
  eng::Canvas& c = world().canvas();
  const bool in = arriving();
  // The cables hang from the top of the view while they carry the cannon, wind up as it
  // starts to slide, and come down again for the hoist.
  double cable_end = g.winy;
  if (distancia == (in ? kArriving : kLifted)) {
    cable_end = y + 25;
  } else if (in && distancia > 230) {
    cable_end = g.winy + distancia - 230;
  } else if (!in && distancia < 0) {
    cable_end = g.winy + std::fabs(distancia);
  }
  if (cable_end > g.winy) {
    for (const double dx : {-10.0, 10.0}) c.line(x + dx, g.winy, x + dx, cable_end, 8, kCable);
  }
  c.sprite(spr("spr_tuberia"), 0, x + 10, y + 35);
  if (y - 53 > 0) c.rect(x + 11, g.winy, x + 25, y - 53, kFeed);
  c.sprite(spr("spr_agarrecanon"), 0, x, y + 1);
  c.sprite(spr("spr_resorte"), 0, x, y + 29);
  // It stretches across while it moves, and squashes along to keep its bulk.
  c.sprite(spr("spr_canon"), 0, x, y + 7, xscale, 1 - (xscale - 1));
}

void pruebacanon::write_fields(eng::JsonWriter& w) const {
  w.field("distancia", distancia).field("rebote", rebote);
  w.field("hspeed", hspeed).field("vspeed", vspeed).field("xscale", xscale);
}

}  // namespace game

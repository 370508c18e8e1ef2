#include "art/sounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/random.hpp"

namespace art {
namespace {

// ---- Shared gestures ----

// A short knock: noise rung through a narrow band, like wood or metal struck once.
Pcm knock(double hz, double decay, double q, std::uint64_t seed) {
  Pcm p = noise(decay * 6 + 0.01, seed);
  filter(p, Pass::kBand, hz, hz, q);
  perc(p, 0.0005, decay);
  return p;
}

// A soft body blow: a sine that drops in pitch as it dies.
Pcm thump(double f0, double f1, double decay) {
  Pcm p = tone(Wave::kSine, decay * 6, f0, f1);
  perc(p, 0.002, decay);
  return p;
}

// Moving air: noise through a sweeping band, swelling for `attack`, then dying away.
Pcm whoosh(double seconds, double from_hz, double to_hz, double q, double attack, std::uint64_t seed) {
  Pcm p = noise(seconds, seed);
  filter(p, Pass::kBand, from_hz, to_hz, q);
  adsr(p, attack, 0, 1, seconds - attack);
  return p;
}

// A bell note. A ratio of 2 rings round and hollow; higher ratios glint.
Pcm ding(double midi, double decay, double ratio = 2, double index = 1.2) {
  return bell(decay * 3, note(midi), ratio, index, decay);
}

// Bell notes struck one after another, `step` seconds apart.
Pcm chimes(std::initializer_list<double> midis, double step, double decay, double ratio, double index) {
  Pcm p;
  double at = 0;
  for (double m : midis) {
    mix(p, ding(m, decay, ratio, index), at);
    at += step;
  }
  return p;
}

// A soft reed note: a triangle gliding between two pitches, rounded by a low-pass.
Pcm reed(double midi0, double midi1, double seconds, double cutoff) {
  Pcm p = tone(Wave::kTriangle, seconds, note(midi0), note(midi1));
  filter(p, Pass::kLow, cutoff, cutoff, 0.707);
  adsr(p, 0.01, seconds * 0.3, 0.6, seconds * 0.5);
  return p;
}

// Room at the end of a one-shot for its echoes to die in.
Pcm with_echo(Pcm p, double tail, double delay, double feedback) {
  pad(p, tail);
  echo(p, delay, feedback);
  adsr(p, 0, 0, 1, 0.02);
  return p;
}

// ---- Machinery ----

// A motor, gears and rollers, as one seamless loop: the tones fit whole cycles in it, and the
// filter's ring and the clicks that run past its end fold back onto its start.
struct Machine {
  double seconds;     // loop length
  double hum;         // motor fundamental, Hz
  double whine;       // gear whine, Hz
  double rumble;      // centre of the noise band, Hz
  double chug;        // throbs of the noise per second
  double ticks;       // roller or link clicks per second (0: none)
  double tick_hz;     // their pitch
  double tick_level;  // their loudness against the hum
};

Pcm machine(const Machine& m, std::uint64_t seed) {
  const double len = m.seconds;
  Pcm out = tone(Wave::kTriangle, len, snap(m.hum, len), snap(m.hum, len));

  Pcm whine = tone(Wave::kSine, len, snap(m.whine, len), snap(m.whine, len));
  tremolo(whine, snap(3, len), 0.6);
  mix(out, whine, 0, 0.1);

  Pcm air = noise(len, seed);
  pad(air, 0.05);
  filter(air, Pass::kBand, m.rumble, m.rumble, 1.2);
  tremolo(air, snap(m.chug, len), 0.6);
  mix(out, air, 0, 0.8);

  const int count = static_cast<int>(std::lround(m.ticks * len));
  eng::Random r;
  r.seed(seed + 1);
  for (int k = 0; k < count; ++k) {
    const double at = (k + 0.5 + r.random_range(-0.1, 0.1)) * len / count;
    const Pcm click = knock(m.tick_hz * r.random_range(0.9, 1.1), 0.006, 3, seed + 2 + k);
    mix(out, click, at, m.tick_level * r.random_range(0.7, 1.0));
  }
  fold(out, len);
  return out;
}

Machine belt(int speed) {
  return {1.5, 60.0 + 8 * speed, 240.0 + 45 * speed, 320.0 + 60 * speed, 2.0 + speed,
          6.0 + 3 * speed, 1500.0 + 150 * speed, 0.8};
}

Pcm motor0() { return machine({2.0, 55, 170, 240, 5, 0, 0, 0}, 101); }
Pcm cinta1() { return machine(belt(1), 111); }
Pcm cinta2() { return machine(belt(2), 112); }
Pcm cinta3() { return machine(belt(3), 113); }
Pcm cinta4() { return machine(belt(4), 114); }
Pcm cinta5() { return machine(belt(5), 115); }

// The top belt at difficulty 0 runs 32 frames after each catch: one run, eased in and out, and
// started again if the belt is still running when it ends.
Pcm cinta0() {
  Pcm p = machine({32.0 / 60, 56, 220, 300, 2, 7.5, 1400, 0.8}, 110);
  adsr(p, 0.03, 0, 1, 0.12);
  return p;
}

// The claw's carriage and winch: left at 2v, diving, rising under load, back right at 3v.
Pcm movergancho1a() { return machine({1.0, 85, 400, 600, 6, 9, 2200, 0.5}, 121); }
Pcm movergancho2a() { return machine({1.0, 70, 300, 450, 10, 14, 2600, 0.35}, 122); }
Pcm movergancho3a() { return machine({1.0, 95, 520, 700, 12, 16, 2800, 0.4}, 123); }
Pcm movergancho4a() { return machine({1.0, 100, 460, 650, 8, 12, 2300, 0.5}, 124); }

// The experience bar counting up: quick alternating ticks.
Pcm experience() {
  constexpr double kLen = 0.5;
  Pcm p(samples(kLen));
  for (int k = 0; k < 8; ++k) {
    Pcm tick = bell(0.06, note(k % 2 ? 91 : 88), 3, 0.8, 0.012);
    mix(p, tick, k * kLen / 8);
    mix(p, knock(3000, 0.003, 2, 130 + k), k * kLen / 8, 0.3);
  }
  fold(p, kLen);
  return p;
}

// ---- The crane ----

// The carriage reaching a stop: a dull clunk with a little ring of steel.
Pcm topehor() {
  Pcm p = thump(150, 70, 0.05);
  mix(p, knock(1400, 0.012, 2, 201), 0, 0.6);
  mix(p, bell(0.3, 620, 1.41, 1.5, 0.06), 0, 0.15);
  return p;
}

// The claw back at the top after a dive: a lighter clack.
Pcm topever() {
  Pcm p = thump(260, 180, 0.03);
  scale(p, 0.8);
  mix(p, knock(2600, 0.008, 3, 202), 0, 0.6);
  mix(p, bell(0.25, 1240, 2.76, 1, 0.05), 0.005, 0.12);
  return p;
}

// The jaws opening for a drop: two catches and a spring.
Pcm abrirgancho() {
  Pcm p = knock(3000, 0.01, 3, 203);
  mix(p, knock(2200, 0.012, 3, 204), 0.05, 0.8);
  Pcm twang = tone(Wave::kTriangle, 0.3, 520, 380);
  perc(twang, 0.003, 0.08);
  mix(p, twang, 0.02, 0.4);
  return p;
}

// A catch: the jaws snap shut and a happy pop rises.
Pcm cerrarbn() {
  Pcm p = knock(1800, 0.01, 3, 205);
  Pcm pop = tone(Wave::kSine, 0.2, 420, 760);
  perc(pop, 0.003, 0.04);
  mix(p, pop, 0.01, 0.8);
  mix(p, knock(2800, 0.008, 3, 206), 0.03, 0.6);
  return p;
}

// Closing on nothing: a hollow double clank that sinks.
Pcm cerrarmal() {
  Pcm p = knock(900, 0.02, 2, 207);
  mix(p, knock(650, 0.02, 2, 208), 0.07, 0.8);
  Pcm hollow = tone(Wave::kTriangle, 0.35, 240, 150);
  perc(hollow, 0.003, 0.09);
  mix(p, hollow, 0.0, 0.5);
  return p;
}

// The recovery ring offered: a call of two hollow bells.
Pcm reactiva() { return with_echo(chimes({81, 88}, 0.12, 0.25, 2, 1.2), 0.5, 0.16, 0.3); }

// Fever: a ratchet winding faster and faster under a rising whirr, then a bright chord.
Pcm transformacanon() {
  Pcm p = tone(Wave::kSaw, 1.0, 110, 330);
  filter(p, Pass::kLow, 300, 2500, 0.9);
  adsr(p, 0.1, 0, 1, 0.3);
  scale(p, 0.35);
  double at = 0, gap = 0.09;
  for (int k = 0; at < 0.85; ++k) {
    mix(p, knock(2000, 0.006, 3, 210 + k), at, 0.6);
    at += gap;
    gap = std::max(0.025, gap * 0.88);
  }
  mix(p, ding(84, 0.25, 3.5, 1.5), 0.9, 0.5);
  mix(p, ding(91, 0.25, 3.5, 1.5), 0.9, 0.4);
  return p;
}

// A cannon shot, thirty in a row: a soft, round pop of air.
Pcm disparocanon() {
  Pcm p = thump(200, 45, 0.07);
  Pcm puff = noise(0.25, 230);
  filter(puff, Pass::kLow, 1200, 300, 0.707);
  perc(puff, 0.002, 0.04);
  mix(p, puff, 0, 0.6);
  mix(p, knock(900, 0.01, 2, 231), 0, 0.3);
  return p;
}

// The cannon rolling off along its rail.
Pcm salircanon() {
  Pcm p = noise(0.9, 232);
  filter(p, Pass::kLow, 700, 300, 0.707);
  tremolo(p, 18, 0.5);
  Pcm groan = tone(Wave::kTriangle, 0.9, 180, 110);
  mix(p, groan, 0, 0.3);
  adsr(p, 0.05, 0, 1, 0.4);
  return p;
}

// The cables hoisting the cannon away: a ratchet over a rising winch.
Pcm salircanon2() {
  Pcm p = tone(Wave::kSaw, 1.0, 140, 260);
  filter(p, Pass::kLow, 900, 900, 0.707);
  scale(p, 0.3);
  for (int k = 0; k < 22; ++k) mix(p, knock(1600, 0.006, 3, 240 + k), k / 22.0, 0.5);
  adsr(p, 0.05, 0, 1, 0.3);
  return p;
}

// ---- Pieces ----

// A piece dropped in over the belts: a gentle falling whistle.
Pcm caidalenta() {
  Pcm p = tone(Wave::kSine, 0.4, 900, 500);
  adsr(p, 0.02, 0, 1, 0.25);
  Pcm air = whoosh(0.4, 1500, 900, 1, 0.1, 250);
  mix(p, air, 0, 0.15);
  return p;
}

// A piece shot from the cannon: a quicker, steeper fall.
Pcm caidarapida() {
  Pcm p = tone(Wave::kSine, 0.25, 1400, 350);
  perc(p, 0.005, 0.08);
  mix(p, whoosh(0.2, 3000, 600, 1, 0.03, 251), 0, 0.3);
  return p;
}

// A piece landing on a belt, slowly and fast: wooden taps.
Pcm choquepieza1() {
  Pcm p = knock(900, 0.02, 4, 252);
  mix(p, thump(320, 260, 0.025), 0, 0.7);
  return p;
}

Pcm choquepieza2() {
  Pcm p = knock(700, 0.03, 3, 253);
  mix(p, thump(240, 170, 0.04), 0, 0.9);
  mix(p, knock(2200, 0.006, 3, 254), 0, 0.3);
  return p;
}

// A piece set on the tower: a soft pat. A perfect one adds a bright ding.
Pcm colocar1() {
  Pcm p = thump(210, 130, 0.05);
  Pcm pat = noise(0.1, 255);
  filter(pat, Pass::kLow, 700, 700, 0.707);
  perc(pat, 0.001, 0.02);
  mix(p, pat, 0, 0.5);
  return p;
}

Pcm colocar3() {
  Pcm p = colocar1();
  mix(p, ding(84, 0.18, 3.5, 2), 0.01, 0.5);
  mix(p, ding(91, 0.2, 3.5, 1.5), 0.06, 0.4);
  return p;
}

// A piece set wrong: a low, wobbling bump, sorry rather than harsh.
Pcm colocarmal() {
  Pcm p = tone(Wave::kSquare, 0.45, 180, 90, 0.3);
  filter(p, Pass::kLow, 900, 300, 0.707);
  adsr(p, 0.005, 0.1, 0.6, 0.2);
  mix(p, thump(120, 70, 0.06), 0, 0.8);
  return p;
}

// The charge lamps stepping up; the last step runs higher and echoes.
Pcm combo() { return chimes({84, 91}, 0.07, 0.15, 2, 0.8); }
Pcm combo2() { return with_echo(chimes({84, 88, 91, 96}, 0.06, 0.15, 2, 0.8), 0.3, 0.12, 0.3); }

// A life lost: two soft falling notes.
Pcm fallo() {
  Pcm p = reed(67, 67, 0.2, 1200);
  mix(p, reed(62, 61, 0.5, 1000), 0.18);
  mix(p, thump(160, 90, 0.05), 0, 0.4);
  return p;
}

// ---- Orders ----

// An order piece flashing on the tower.
Pcm comandabien2() { return bell(0.35, note(93), 3, 1, 0.07); }

// An order done: a rising run of plucks and bells.
Pcm comandabien() {
  Pcm p;
  double at = 0;
  std::uint64_t seed = 300;
  for (double m : {72, 76, 79, 84, 88}) {
    mix(p, pluck(0.9, note(m), 0.8, 0.5, seed++), at, 0.5);
    mix(p, ding(m + 12, 0.2, 2, 0.8), at, 0.2);
    at += 0.09;
  }
  return with_echo(p, 0.4, 0.18, 0.3);
}

// An order missed: three soft reeds drifting down.
Pcm comandamal() {
  Pcm p = reed(76, 76, 0.2, 1800);
  mix(p, reed(74, 74, 0.2, 1600), 0.18);
  mix(p, reed(69, 68.5, 0.6, 1300), 0.36);
  return p;
}

// A new order: two knocks on wood and a bell.
Pcm anunciocomin() {
  Pcm p = knock(1200, 0.04, 8, 310);
  mix(p, knock(1600, 0.04, 8, 311), 0.12);
  mix(p, ding(88, 0.2, 2, 1), 0.22, 0.4);
  return p;
}

// The order scroll landing in the middle, and falling away after.
Pcm anunciocom() {
  Pcm p = noise(0.3, 312);
  filter(p, Pass::kLow, 2500, 500, 0.707);
  perc(p, 0.001, 0.03);
  mix(p, thump(120, 80, 0.06), 0, 0.8);
  return p;
}

Pcm caida() { return whoosh(0.7, 2500, 500, 1.2, 0.1, 313); }

// Paper unrolling or rolling up: a sweeping band with the flutter of the sheet. The order
// card opens and closes with a tap; the results scroll opens on a chord and closes on a thump.
Pcm rustle(double seconds, double from_hz, double to_hz, double flutter, std::uint64_t seed) {
  Pcm p = whoosh(seconds, from_hz, to_hz, 1.5, 0.05, seed);
  tremolo(p, flutter, 0.6);
  return p;
}

Pcm abrircom() {
  Pcm p = rustle(0.55, 800, 3500, 28, 314);
  mix(p, knock(1500, 0.01, 4, 315), 0.5, 0.5);
  return p;
}

Pcm cerrarcom() {
  Pcm p = rustle(0.5, 3500, 800, 24, 316);
  mix(p, knock(800, 0.015, 4, 317), 0.42, 0.7);
  return p;
}

Pcm cerrarcomf() {
  Pcm p = rustle(0.7, 3000, 500, 20, 318);
  mix(p, thump(130, 80, 0.06), 0.62, 0.8);
  return p;
}

Pcm abrircomfinal() {
  Pcm p = rustle(0.9, 700, 3200, 26, 319);
  for (double m : {72.0, 79.0, 88.0}) mix(p, ding(m, 0.3, 2, 0.8), 0.35, 0.25);
  return p;
}

// ---- Menus and transitions ----

// Buttons: a tick on press, up for yes, down for cancel.
Pcm click() {
  Pcm p = knock(2400, 0.004, 3, 400);
  Pcm tick = tone(Wave::kSine, 0.04, 1800, 1800);
  perc(tick, 0.0005, 0.008);
  mix(p, tick, 0, 0.5);
  return p;
}

Pcm blips(double midi0, double midi1) {
  Pcm p;
  double at = 0;
  for (double m : {midi0, midi1}) {
    Pcm b = tone(Wave::kTriangle, 0.07, note(m), note(m));
    perc(b, 0.002, 0.02);
    mix(p, b, at);
    at += 0.045;
  }
  return p;
}

Pcm click2() { return blips(81, 88); }
Pcm click3() { return blips(86, 79); }

// Play pressed on the title: the stall unlocks and lifts off.
Pcm menutra() {
  Pcm p = knock(1500, 0.012, 3, 401);
  mix(p, thump(140, 80, 0.06), 0.08);
  mix(p, whoosh(0.7, 400, 3000, 1.2, 0.5, 402), 0.15, 0.5);
  mix(p, ding(91, 0.2, 3.5, 1.2), 0.7, 0.4);
  mix(p, ding(96, 0.2, 3.5, 1.2), 0.78, 0.3);
  return p;
}

// The red sun swelling over the screen: warm air and a low, soft fifth.
Pcm transisol2() {
  Pcm p = whoosh(1.6, 300, 1800, 0.9, 0.7, 403);
  Pcm glow = tone(Wave::kSine, 1.6, note(48), note(48));
  mix(glow, tone(Wave::kSine, 1.6, note(55), note(55)), 0, 0.7);
  adsr(glow, 0.7, 0, 1, 0.9);
  mix(p, glow, 0, 0.3);
  return p;
}

// ---- The stall turning into the crane ----

// The tower winding up out of the stall.
Pcm subirtorre() {
  Pcm p = tone(Wave::kSaw, 2.2, 65, 95);
  filter(p, Pass::kLow, 500, 500, 0.707);
  Pcm grind = noise(2.2, 500);
  filter(grind, Pass::kBand, 300, 300, 1.2);
  mix(p, grind, 0, 0.8);
  for (int k = 0; k < 30; ++k) mix(p, knock(1800, 0.006, 3, 501 + k), k / 14.0, 0.4);
  adsr(p, 0.15, 0, 1, 0.5);
  return p;
}

// Crane parts locking into place, higher as they climb.
Pcm clunk(double body, double edge, double ring, std::uint64_t seed) {
  Pcm p = thump(body, body * 0.6, 0.06);
  mix(p, knock(edge, 0.015, 3, seed), 0, 0.6);
  mix(p, bell(0.4, ring, 1.41, 1, 0.08), 0.003, 0.15);
  return p;
}

Pcm colocasubir1() { return clunk(120, 900, 440, 540); }
Pcm colocasubir2() { return clunk(170, 1300, 587, 541); }
Pcm colocasubir3() { return clunk(220, 1800, 880, 542); }

// The crane unfolding: a geared servo with its ticks.
Pcm abrirtorre() {
  Pcm p = tone(Wave::kSquare, 1.6, 220, 330, 0.25);
  filter(p, Pass::kLow, 1200, 1200, 0.707);
  tremolo(p, 9, 0.5);
  scale(p, 0.5);
  for (int k = 0; k < 15; ++k) mix(p, knock(2000, 0.006, 3, 550 + k), k / 10.0, 0.5);
  adsr(p, 0.05, 0, 1, 0.4);
  return p;
}

// The counterweight on its chain: links clattering ever slower over a low groan.
Pcm subircontrapeso() {
  Pcm p = tone(Wave::kTriangle, 1.1, 90, 70);
  filter(p, Pass::kLow, 400, 400, 0.707);
  adsr(p, 0.05, 0, 1, 0.4);
  scale(p, 0.5);
  double at = 0, gap = 0.03;
  for (int k = 0; at < 1.0; ++k) {
    mix(p, knock(k % 2 ? 1700 : 2400, 0.007, 3, 570 + k), at, 0.6);
    at += gap;
    gap *= 1.08;
  }
  return p;
}

// The bowl tossed up from the stall.
Pcm bol() {
  Pcm p = tone(Wave::kSine, 0.25, 350, 900);
  perc(p, 0.003, 0.05);
  return p;
}

// A ceramic bowl landing: a few inharmonic partials over a dull thud.
Pcm bol2() {
  Pcm p = thump(180, 120, 0.04);
  const double partials[][3] = {{2100, 0.12, 0.5}, {3350, 0.08, 0.35}, {5100, 0.05, 0.2}};
  for (const auto& part : partials) {
    Pcm ring = tone(Wave::kSine, 0.6, part[0], part[0]);
    perc(ring, 0.001, part[1]);
    mix(p, ring, 0, part[2]);
  }
  return p;
}

// ---- Results and rewards ----

// A level gained: a quick pentatonic run up to a chord.
Pcm levelup() {
  Pcm p = chimes({72, 74, 76, 79, 81, 84}, 0.06, 0.12, 2, 0.8);
  for (double m : {84.0, 88.0, 91.0}) mix(p, ding(m, 0.35, 3.5, 1.2), 0.4, 0.3);
  return with_echo(p, 0.4, 0.15, 0.3);
}

// A new record: the stamp comes down and a fanfare of bells rings out.
Pcm record() {
  Pcm p = thump(110, 60, 0.08);
  Pcm slap = noise(0.2, 600);
  filter(slap, Pass::kLow, 2000, 600, 0.707);
  perc(slap, 0.001, 0.03);
  mix(p, slap, 0, 0.6);
  mix(p, chimes({79, 84, 88, 91}, 0.08, 0.3, 2, 1), 0.12, 0.6);
  return with_echo(p, 0.5, 0.2, 0.25);
}

// A sparkle: the recovery made, the cannon on target.
Pcm brillo() { return with_echo(chimes({96, 100, 103}, 0.04, 0.12, 3.01, 0.7), 0.4, 0.09, 0.35); }

// ---- Music ----

constexpr double kBeat = 0.6;  // 100 beats a minute
constexpr double kTune = 32 * kBeat;  // eight bars of four

// A calm tune in C major pentatonic: plucked melody with an echo, triangle pads, a round bass
// and a bell at each chord. The tails and echoes that run past the end fold back onto the
// start, so the end flows into it.
Pcm tema3() {
  struct Chord {
    int bass;
    int pad[3];
  };
  const Chord chords[4] = {{36, {64, 67, 74}},  // C add 9
                           {33, {60, 64, 67}},  // A minor 7
                           {29, {60, 64, 69}},  // F major 7
                           {31, {62, 67, 69}}};  // G sus 2
  struct Note {
    double beat;
    int midi;
    double beats;
  };
  const Note melody[] = {
      {0, 76, 1},   {1, 79, 0.5},    {1.5, 81, 0.5}, {2, 79, 1},    {3, 76, 1},
      {4, 74, 1.5}, {5.5, 76, 0.5},  {6, 72, 2},     {8, 69, 0.5},  {8.5, 72, 0.5},
      {9, 76, 1},   {10, 74, 0.5},   {10.5, 72, 0.5}, {11, 69, 1},  {12, 72, 1},
      {13, 74, 1},  {14, 76, 2},     {16, 81, 1},    {17, 79, 0.5}, {17.5, 76, 0.5},
      {18, 79, 1},  {19, 81, 1},     {20, 84, 1.5},  {21.5, 81, 0.5}, {22, 79, 2},
      {24, 74, 0.5}, {24.5, 76, 0.5}, {25, 79, 1},   {26, 81, 0.5}, {26.5, 79, 0.5},
      {27, 74, 1},  {28, 69, 1},     {29, 72, 1},    {30, 74, 2},
  };
  Pcm bed, lead;
  bed.reserve(samples(kTune + 6));  // room for the tails, so the buffers never move
  lead.reserve(samples(kTune + 6));
  for (int c = 0; c < 4; ++c) {
    const double start = c * 8 * kBeat;
    const auto voice = [](int m) { return tone(Wave::kTriangle, 8 * kBeat + 0.8, note(m), note(m)); };
    Pcm chord = voice(chords[c].pad[0]);
    for (int m : {chords[c].pad[1], chords[c].pad[2]}) mix(chord, voice(m), 0);
    adsr(chord, 0.8, 0, 1, 0.8);  // each chord swells in over the last and out under the next
    mix(bed, chord, std::fmod(start - 0.4 + kTune, kTune), 0.14);
    for (double b : {0.0, 3.0, 4.0, 7.0}) {
      const int m = chords[c].bass + (b == 7.0 ? 12 : 0);
      Pcm v = tone(Wave::kSine, 1.2, note(m), note(m));
      perc(v, 0.01, 0.35);
      mix(bed, v, start + b * kBeat, 0.35);
    }
    mix(lead, ding(chords[c].pad[2] + 12, 0.5, 3.5, 0.9), start, 0.2);
    mix(lead, ding(chords[c].pad[1] + 12, 0.4, 3.5, 0.7), start + 4 * kBeat, 0.12);
  }
  std::uint64_t seed = 700;
  for (const Note& x : melody) {
    mix(lead, pluck(x.beats * kBeat + 0.5, note(x.midi), 1.4, 0.45, seed++), x.beat * kBeat, 0.5);
  }
  pad(lead, 3);  // room for the repeats to die away
  echo(lead, 0.75 * kBeat, 0.3);
  mix(bed, lead, 0);
  fold(bed, kTune);
  return bed;
}

// The title's motor, humming along on the tune's keynote and fifth.
Pcm motor4() {
  constexpr double kLen = kTune / 8;
  Pcm p = tone(Wave::kTriangle, kLen, snap(note(36), kLen), snap(note(36), kLen));
  mix(p, tone(Wave::kSine, kLen, snap(note(43), kLen), snap(note(43), kLen)), 0, 0.5);
  pad(p, 0.05);
  filter(p, Pass::kLow, 300, 300, 0.707);
  Pcm chug = noise(kLen, 800);
  pad(chug, 0.05);
  filter(chug, Pass::kBand, 180, 180, 1.2);
  tremolo(chug, snap(5, kLen), 0.5);
  mix(p, chug, 0, 0.6);
  tremolo(p, snap(0.4, kLen), 0.3);
  fold(p, kLen);
  return p;
}

// ---- The table ----

struct Recipe {
  const char* name;
  Use use;
  Pcm (*render)();
  double level;  // against the standard for its use: quieter for the frequent, small sounds
};

// In name order.
const Recipe kRecipes[] = {
    {"snd_abrircom", Use::kOnce, abrircom, 0.8},
    {"snd_abrircomfinal", Use::kOnce, abrircomfinal, 0.9},
    {"snd_abrirgancho", Use::kOnce, abrirgancho, 0.8},
    {"snd_abrirtorre", Use::kOnce, abrirtorre, 0.8},
    {"snd_anunciocom", Use::kOnce, anunciocom, 0.9},
    {"snd_anunciocomin", Use::kOnce, anunciocomin, 0.9},
    {"snd_bol", Use::kOnce, bol, 0.7},
    {"snd_bol2", Use::kOnce, bol2, 0.8},
    {"snd_brillo", Use::kOnce, brillo, 0.8},
    {"snd_caida", Use::kOnce, caida, 0.8},
    {"snd_caidalenta", Use::kOnce, caidalenta, 0.6},
    {"snd_caidarapida", Use::kOnce, caidarapida, 0.6},
    {"snd_cerrarbn", Use::kOnce, cerrarbn, 0.9},
    {"snd_cerrarcom", Use::kOnce, cerrarcom, 0.8},
    {"snd_cerrarcomf", Use::kOnce, cerrarcomf, 0.8},
    {"snd_cerrarmal", Use::kOnce, cerrarmal, 0.9},
    {"snd_choquepieza1", Use::kOnce, choquepieza1, 0.6},
    {"snd_choquepieza2", Use::kOnce, choquepieza2, 0.7},
    {"snd_cinta0", Use::kOnce, cinta0, 0.5},
    {"snd_cinta1", Use::kLoop, cinta1, 1},
    {"snd_cinta2", Use::kLoop, cinta2, 1},
    {"snd_cinta3", Use::kLoop, cinta3, 1},
    {"snd_cinta4", Use::kLoop, cinta4, 1},
    {"snd_cinta5", Use::kLoop, cinta5, 1},
    {"snd_click", Use::kOnce, click, 0.6},
    {"snd_click2", Use::kOnce, click2, 0.7},
    {"snd_click3", Use::kOnce, click3, 0.7},
    {"snd_colocar1", Use::kOnce, colocar1, 0.9},
    {"snd_colocar3", Use::kOnce, colocar3, 1},
    {"snd_colocarmal", Use::kOnce, colocarmal, 0.9},
    {"snd_colocasubir1", Use::kOnce, colocasubir1, 0.9},
    {"snd_colocasubir2", Use::kOnce, colocasubir2, 0.9},
    {"snd_colocasubir3", Use::kOnce, colocasubir3, 0.9},
    {"snd_comandabien", Use::kOnce, comandabien, 1},
    {"snd_comandabien2", Use::kOnce, comandabien2, 0.7},
    {"snd_comandamal", Use::kOnce, comandamal, 0.9},
    {"snd_combo", Use::kOnce, combo, 1},
    {"snd_combo2", Use::kOnce, combo2, 1},
    {"snd_disparocanon", Use::kOnce, disparocanon, 0.8},
    {"snd_exp", Use::kLoop, experience, 1.5},
    {"snd_fallo", Use::kOnce, fallo, 1},
    {"snd_levelup", Use::kOnce, levelup, 1},
    {"snd_menutra", Use::kOnce, menutra, 0.9},
    {"snd_motor0", Use::kLoop, motor0, 1},
    {"snd_motor4", Use::kMusic, motor4, 0.25},
    {"snd_movergancho1a", Use::kLoop, movergancho1a, 1},
    {"snd_movergancho2a", Use::kLoop, movergancho2a, 1},
    {"snd_movergancho3a", Use::kLoop, movergancho3a, 1},
    {"snd_movergancho4a", Use::kLoop, movergancho4a, 1},
    {"snd_reactiva", Use::kOnce, reactiva, 0.9},
    {"snd_record", Use::kOnce, record, 1},
    {"snd_salircanon", Use::kOnce, salircanon, 0.8},
    {"snd_salircanon2", Use::kOnce, salircanon2, 0.8},
    {"snd_subircontrapeso", Use::kOnce, subircontrapeso, 0.8},
    {"snd_subirtorre", Use::kOnce, subirtorre, 0.8},
    {"snd_tema3", Use::kMusic, tema3, 1},
    {"snd_topehor", Use::kOnce, topehor, 0.9},
    {"snd_topever", Use::kOnce, topever, 0.8},
    {"snd_transformacanon", Use::kOnce, transformacanon, 1},
    {"snd_transisol2", Use::kOnce, transisol2, 0.9},
};

// Effects are levelled by loudness (the RMS of their loudest 50 ms), peaking at about
// -3 dBFS at most, so short knocks and long chimes seem alike. The loops are steady, so their
// peak does: the machinery sits well under the effects since it runs all through play, and
// the music leaves room for the effects over it. `trim` scales the standard for the use.
void level(Pcm& p, Use use, double trim) {
  if (use == Use::kOnce) {
    normalize(p, 0.22 * trim, 0.708 * trim);
    return;
  }
  const double top = peak(p);
  if (top > 0) scale(p, (use == Use::kLoop ? 0.2 : 0.6) * trim / top);
}

}  // namespace

int sound_count() { return static_cast<int>(std::size(kRecipes)); }
const char* sound_name(int i) { return kRecipes[i].name; }
Use sound_use(int i) { return kRecipes[i].use; }

Pcm render_sound(int i) {
  const Recipe& r = kRecipes[i];
  Pcm p = r.render();
  level(p, r.use, r.level);
  return p;
}

std::vector<Sound> render_sounds() {
  std::vector<Sound> out;
  out.reserve(std::size(kRecipes));
  for (int i = 0; i < sound_count(); ++i) out.push_back({sound_name(i), sound_use(i), render_sound(i)});
  return out;
}

void build_sounds(eng::Mixer& m) {
  for (Sound& s : render_sounds()) m.add(s.name, std::move(s.pcm), s.use != Use::kMusic);
}

}  // namespace art

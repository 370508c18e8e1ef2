/*
 * Renders short sounds with the synthesis functions and compares pitch, level, envelope and loop
 * seams with values worked out by hand, then holds the game's finished sounds to shared limits.
 * The helpers turn a buffer into one number: a pitch from zero crossings or from self-similarity,
 * an RMS level, or a typical sample-to-sample step. The Synth tests build their own buffers, while
 * the Sounds tests read one list that is rendered on first use. The last test plays sounds through
 * a mixer to see which of them the group gain silences.
 */
#include "art/synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "art/sounds.hpp"
#include "engine/mixer.hpp"

namespace {

using art::Pcm;

// Upward zero crossings per second over [from, to) seconds: the pitch of a plain tone.
double pitch(const Pcm& p, double from, double to) {
  // Crossings are whole numbers, so the answer moves in steps of 1 / (to - from): a 0.1 s window
  // resolves only 10 Hz, while a full second resolves 1 Hz.
  const int a = art::samples(from), b = art::samples(to);
  int ups = 0;
  // Starting at a + 1 keeps p[i - 1] inside the window, and the < 0, >= 0 pair counts a sample of
  // exactly zero once.
  for (int i = a + 1; i < b; ++i) ups += p[i - 1] < 0 && p[i] >= 0;
  return ups / (to - from);
}

// The pitch of a rich tone between f / 1.5 and f × 1.5: the lag at which [from, to) seconds
// best match themselves shifted.
double period_pitch(const Pcm& p, double from, double to, double f) {
  // The shifted copy reads past the window, so p must reach at least the longest lag beyond `to`.
  // At 196 Hz that is 367 samples.
  const int a = art::samples(from), b = art::samples(to);
  int best = 0;
  double best_score = -1;
  // Two periods match as well as one, so the search stops at 1.5 periods and starts at two thirds
  // of one. This keeps the answer from landing an octave off.
  const int shortest = static_cast<int>(art::kRate / (1.5 * f));
  const int longest = static_cast<int>(art::kRate * 1.5 / f);
  for (int lag = shortest; lag <= longest; ++lag) {
    double dot = 0, energy = 0;
    for (int i = a; i < b; ++i) {
      dot += static_cast<double>(p[i]) * p[i + lag];
      energy += static_cast<double>(p[i + lag]) * p[i + lag];
    }
    // Dividing by the shifted window's energy stops a decaying sound from favouring short lags
    // just because they are louder. The unshifted window's energy is the same for each lag and can
    // be left out; the tiny term avoids dividing by zero on silence.
    const double score = dot / std::sqrt(energy + 1e-12);
    if (score > best_score) {
      best_score = score;
      best = lag;
    }
  }
  // Lags are whole samples, which limits precision at high pitches. 987.8 Hz has a period of 48.6
  // samples, and a lag of 49 reads as 979.6 Hz, so callers need a relative tolerance.
  return art::kRate / best;
}

// Needs a non-empty buffer, since the sum is divided by its size.
double rms(const Pcm& p) {
  double sum = 0;
  for (float s : p) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(p.size()));
}

TEST(Synth, NotesSamplesAndSnapping) {
  EXPECT_DOUBLE_EQ(art::note(69), 440);
  EXPECT_NEAR(art::note(81), 880, 1e-9);
  EXPECT_NEAR(art::note(60), 261.626, 1e-3);
  // This pins the rate at 48000 samples a second, which later size checks rely on; negative times
  // clamp to zero.
  EXPECT_EQ(art::samples(0.5), 24000);
  EXPECT_EQ(art::samples(-1), 0);
  EXPECT_DOUBLE_EQ(art::snap(55.3, 2), 55.5);  // 111 whole cycles in 2 s
  EXPECT_DOUBLE_EQ(art::snap(0.1, 2), 0.5);    // never fewer than one
}

TEST(Synth, TonesHaveTheirPitchAndLevel) {
  for (art::Wave w : {art::Wave::kSine, art::Wave::kTriangle, art::Wave::kSquare, art::Wave::kSaw}) {
    const Pcm p = art::tone(w, 1, 440, 440);
    ASSERT_EQ(p.size(), 48000u);
    EXPECT_NEAR(pitch(p, 0, 1), 440, 2) << static_cast<int>(w);
    EXPECT_NEAR(art::peak(p), 1, 0.1) << static_cast<int>(w);
  }
  // An exponential glide passes the geometric mean halfway.
  const Pcm glide = art::tone(art::Wave::kSine, 2, 200, 800);
  // The glide follows 200 × 4^(t / 2), and each expectation is taken at the middle of its window:
  // t = 0.05 gives 4^0.025, about 207 Hz. The tolerance of 12 leaves room for the 10 Hz counting
  // step.
  EXPECT_NEAR(pitch(glide, 0, 0.1), 200 * std::pow(4.0, 0.025), 12);
  EXPECT_NEAR(pitch(glide, 0.95, 1.05), 400, 12);
  EXPECT_NEAR(pitch(glide, 1.9, 2), 800 * std::pow(4.0, -0.025), 12);
}

TEST(Synth, ASnappedToneRunsOnAcrossItsOwnEnd) {
  const double len = 0.75;
  // 97 Hz over 0.75 s is 72.75 cycles, snapped to 73, or about 97.33 Hz. With whole cycles, the
  // second pass begins at the phase where the first began.
  const double f = art::snap(97, len);
  const Pcm once = art::tone(art::Wave::kTriangle, len, f, f);
  const Pcm more = art::tone(art::Wave::kTriangle, 2 * len, f, f);
  for (size_t i = 0; i < 100; ++i) EXPECT_NEAR(more[once.size() + i], once[i], 1e-4) << i;
}

TEST(Synth, NoiseIsRepeatableBySeed) {
  const Pcm a = art::noise(0.1, 7), b = art::noise(0.1, 7), c = art::noise(0.1, 8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NEAR(rms(a), 1 / std::sqrt(3.0), 0.02);  // uniform in [-1, 1)
  EXPECT_LE(art::peak(a), 1);
}

TEST(Synth, EnvelopesStartAndEndAtZero) {
  struct Case {
    const char* name;
    void (*shape)(Pcm&);
    double mid;  // the gain at 0.5 s
  };
  // At 0.5 s the first case is past attack and decay (0.3 s) and before release (0.7 s), so it
  // holds its sustain level. A release of 5 s must be squeezed into the 1 s sound, leaving it
  // halfway down. For perc, 0.4 s after the attack is one decay constant, hence e^-1.
  const Case cases[] = {
      {"adsr", [](Pcm& p) { art::adsr(p, 0.1, 0.2, 0.5, 0.3); }, 0.5},
      {"adsr without attack", [](Pcm& p) { art::adsr(p, 0, 0, 1, 0.1); }, 1},
      {"adsr release longer than the sound", [](Pcm& p) { art::adsr(p, 0, 0, 1, 5); }, 0.5},
      {"perc", [](Pcm& p) { art::perc(p, 0.1, 0.4); }, std::exp(-1.0)},
  };
  for (const Case& c : cases) {
    // On a buffer of ones, each sample afterwards is the envelope's gain itself.
    Pcm p(art::samples(1), 1.0f);
    c.shape(p);
    EXPECT_EQ(p.back(), 0.0f) << c.name;
    EXPECT_NEAR(p[art::samples(0.5)], c.mid, 1e-3) << c.name;
    EXPECT_LE(art::peak(p), 1.0) << c.name;
  }
  // The table has cases that start at full gain, so the rise from zero is checked separately:
  // halfway through a 0.1 s attack the gain is 0.5.
  Pcm attack(art::samples(1), 1.0f);
  art::adsr(attack, 0.1, 0, 1, 0.1);
  EXPECT_EQ(attack.front(), 0.0f);
  EXPECT_NEAR(attack[art::samples(0.05)], 0.5, 1e-3);
  for (const Pcm& p : {art::bell(0.5, 880, 2, 1, 0.1), art::pluck(0.5, 440, 1, 0.5, 3)}) {
    EXPECT_EQ(p.front(), 0.0f);
    EXPECT_EQ(p.back(), 0.0f);
  }
}

TEST(Synth, TremoloWobblesBetweenOneAndOneLessDepth) {
  Pcm p(art::samples(1), 1.0f);
  art::tremolo(p, 2, 0.4);
  EXPECT_FLOAT_EQ(p[0], 1.0f);
  EXPECT_NEAR(p[art::samples(0.25)], 0.6, 1e-4);  // the first trough, a quarter second in
  EXPECT_NEAR(p[art::samples(0.5)], 1.0, 1e-4);
}

TEST(Synth, PluckedStringRingsAtItsPitchAndDies) {
  for (double f : {196.0, 440.0, 987.8}) {
    const Pcm p = art::pluck(1.5, f, 0.8, 0.5, 11);
    // A plucked string's overtones can add zero crossings, so its pitch is taken from the
    // repeating period instead.
    EXPECT_NEAR(period_pitch(p, 0.2, 0.5, f), f, f * 0.015) << f;
    EXPECT_FLOAT_EQ(static_cast<float>(art::peak(p)), 1.0f) << f;
    // 60 dB in 0.8 s: 30 dB down 0.4 s later, once the bright start has died.
    const Pcm early(p.begin() + art::samples(0.3), p.begin() + art::samples(0.4));
    const Pcm later(p.begin() + art::samples(0.7), p.begin() + art::samples(0.8));
    EXPECT_NEAR(20 * std::log10(rms(later) / rms(early)), -30, 4) << f;
  }
}

TEST(Synth, BellSitsOnItsPitch) {
  const Pcm p = art::bell(1, 660, 2, 0.8, 0.3);
  EXPECT_NEAR(pitch(p, 0.3, 0.8), 660, 10);  // once the modulation has faded
}

TEST(Synth, FiltersPassTheirBandAndCutTheRest) {
  struct Case {
    art::Pass pass;
    double cutoff, f, gain;  // expected gain (linear) of a tone at f
    double tolerance;
  };
  // The cut gains follow a two-pole slope, falling with the square of the distance: a low-pass at
  // 1000 leaves (1/8)² ≈ 0.016 at 8000, and a high-pass leaves (1/10)² = 0.01 at 100.
  const Case cases[] = {
      {art::Pass::kLow, 1000, 100, 1, 0.02},     {art::Pass::kLow, 1000, 8000, 0.016, 0.01},
      {art::Pass::kHigh, 1000, 8000, 1, 0.03},   {art::Pass::kHigh, 1000, 100, 0.01, 0.01},
      {art::Pass::kBand, 1000, 1000, 1, 0.02},   {art::Pass::kBand, 1000, 8000, 0.16, 0.03},
  };
  for (const Case& c : cases) {
    Pcm p = art::tone(art::Wave::kSine, 0.5, c.f, c.f);
    art::filter(p, c.pass, c.cutoff, c.cutoff, 0.707);
    // The first 0.1 s is dropped because the filter's start-up transient would distort the level.
    // Multiplying the RMS by √2 below turns it back into a sine's amplitude.
    const Pcm settled(p.begin() + art::samples(0.1), p.end());
    EXPECT_NEAR(rms(settled) * std::sqrt(2.0), c.gain, c.tolerance) << static_cast<int>(c.pass) << " " << c.f;
  }
  // A sweep moves the cutoff: a low-pass closing from 8 kHz to 200 Hz lets a 2 kHz tone through
  // at first and not at the end.
  Pcm sweep = art::tone(art::Wave::kSine, 1, 2000, 2000);
  art::filter(sweep, art::Pass::kLow, 8000, 200, 0.707);
  const Pcm first(sweep.begin() + art::samples(0.05), sweep.begin() + art::samples(0.15));
  const Pcm last(sweep.end() - art::samples(0.1), sweep.end());
  // A full-level sine has an RMS of about 0.707, so 0.6 means the tone passes nearly whole.
  EXPECT_GT(rms(first), 0.6);
  EXPECT_LT(rms(last), 0.05);
}

TEST(Synth, EchoRepeatsQuieterEachTime) {
  Pcm p(1000, 0.0f);
  p[10] = 1;
  // The delay is given in seconds, so 200 samples become 200 / kRate. Each repeat feeds the next:
  // sample 810 is the fourth, at 0.5^4 = 0.0625.
  art::echo(p, 200 / art::kRate, 0.5);
  EXPECT_FLOAT_EQ(p[10], 1.0f);
  EXPECT_FLOAT_EQ(p[210], 0.5f);
  EXPECT_FLOAT_EQ(p[410], 0.25f);
  EXPECT_FLOAT_EQ(p[810], 0.0625f);
  EXPECT_EQ(p[209], 0.0f);
}

TEST(Synth, MixGrowsAndFoldWrapsTheTailOntoTheStart) {
  Pcm p{1, 1};
  // Offset by one sample at gain 2, the source adds 2, 4 and 6 from index 1, extending the buffer
  // by two. Folding to three samples then adds the leftover 6 to the first, giving 7.
  art::mix(p, {1, 2, 3}, 1 / art::kRate, 2);
  EXPECT_EQ(p, (Pcm{1, 3, 4, 6}));
  art::fold(p, 3 / art::kRate);
  EXPECT_EQ(p, (Pcm{7, 3, 4}));
  art::fold(p, 5 / art::kRate);  // too short: padded with silence
  EXPECT_EQ(p, (Pcm{7, 3, 4, 0, 0}));
  // The length here is added to the end, not a target: 5 + 2 = 7 samples.
  art::pad(p, 2 / art::kRate);
  EXPECT_EQ(p.size(), 7u);
}

// Filtering a sound's ring with its tail folded back is the same as filtering the loop
// played round and round: the loop has no seam.
TEST(Synth, FoldedFilterMatchesTheLoopPlayedOver) {
  const double len = 0.2;
  const Pcm ring = art::noise(len, 5);
  Pcm folded = ring;
  // The silence gives the filter's ringing somewhere to go; without it there would be no tail to
  // fold back.
  art::pad(folded, 0.05);
  art::filter(folded, art::Pass::kBand, 300, 300, 1.2);
  art::fold(folded, len);

  Pcm thrice;
  for (int k = 0; k < 3; ++k) art::mix(thrice, ring, k * len);
  art::filter(thrice, art::Pass::kBand, 300, 300, 1.2);
  const size_t n = ring.size();
  // The middle pass is the one compared, because by then the filter has already heard a whole
  // pass, as it would in an endless loop.
  for (size_t i = 0; i < n; ++i) ASSERT_NEAR(folded[i], thrice[n + i], 1e-4) << i;
}

TEST(Synth, LoudnessAndNormalize) {
  Pcm sine = art::tone(art::Wave::kSine, 1, 500, 500);
  art::scale(sine, 0.5);
  EXPECT_NEAR(art::loudness(sine), 0.5 / std::sqrt(2.0), 1e-3);
  // A steady tone is levelled by its loudness...
  art::normalize(sine, 0.2, 0.9);
  // The gain needed is 0.2 / 0.354, about 0.57, which puts the peak near 0.28, well under the 0.9
  // ceiling.
  EXPECT_NEAR(art::loudness(sine), 0.2, 1e-3);
  // ...a click by its peak, which would pass the ceiling first.
  Pcm click(art::samples(0.5), 0.0f);
  click[100] = 0.1f;
  art::normalize(click, 0.2, 0.7);
  EXPECT_FLOAT_EQ(static_cast<float>(art::peak(click)), 0.7f);
  Pcm silence(100, 0.0f);
  // Silence has no level to scale up from, so it must come through unchanged.
  art::normalize(silence, 0.2, 0.7);
  EXPECT_EQ(art::peak(silence), 0.0);
}

// ---- The game's sounds ----

const std::vector<art::Sound>& sounds() {
  // Rendering happens once, on the first call. Every call returns the same vector, so iterators
  // from separate calls can be compared.
  static const std::vector<art::Sound> all = art::render_sounds();
  return all;
}

// A loop's seam (its last sample to its first) must be no sharper than a few of its ordinary
// steps from one sample to the next.
double median_step(const Pcm& p) {
  // Needs at least two samples, or there is no step to pick. The median is used so that a few
  // sharp jumps inside the loop cannot raise the limit its seam is held to.
  std::vector<float> steps(p.size() - 1);
  for (size_t i = 0; i + 1 < p.size(); ++i) steps[i] = std::fabs(p[i + 1] - p[i]);
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  return steps[steps.size() / 2];
}

TEST(Sounds, EveryNameOfTheGameIsThere) {
  const std::set<std::string> want = {
      "snd_abrircom", "snd_abrircomfinal", "snd_abrirgancho", "snd_abrirtorre", "snd_anunciocom",
      "snd_anunciocomin", "snd_bol", "snd_bol2", "snd_brillo", "snd_caida", "snd_caidalenta",
      "snd_caidarapida", "snd_cerrarbn", "snd_cerrarcom", "snd_cerrarcomf", "snd_cerrarmal",
      "snd_choquepieza1", "snd_choquepieza2", "snd_cinta0", "snd_cinta1", "snd_cinta2", "snd_cinta3",
      "snd_cinta4", "snd_cinta5", "snd_click", "snd_click2", "snd_click3", "snd_colocar1",
      "snd_colocar3", "snd_colocarmal", "snd_colocasubir1", "snd_colocasubir2", "snd_colocasubir3",
      "snd_comandabien", "snd_comandabien2", "snd_comandamal", "snd_combo", "snd_combo2",
      "snd_disparocanon", "snd_exp", "snd_fallo", "snd_levelup", "snd_menutra", "snd_motor0",
      "snd_motor4", "snd_movergancho1a", "snd_movergancho2a", "snd_movergancho3a",
      "snd_movergancho4a", "snd_reactiva", "snd_record", "snd_salircanon", "snd_salircanon2",
      "snd_subircontrapeso", "snd_subirtorre", "snd_tema3", "snd_topehor", "snd_topever",
      "snd_transformacanon", "snd_transisol2"};
  std::set<std::string> got;
  for (const art::Sound& s : sounds()) {
    // A set would quietly absorb a repeated name, so the insert result is what exposes duplicates.
    EXPECT_TRUE(got.insert(s.name).second) << "twice: " << s.name;
    EXPECT_FALSE(s.pcm.empty()) << s.name;
    EXPECT_EQ(s.use == art::Use::kMusic, s.name == "snd_tema3" || s.name == "snd_motor4") << s.name;
  }
  EXPECT_EQ(got, want);
}

TEST(Sounds, SamplesAreFiniteAndEffectsPeakNearMinusThreeDb) {
  size_t total = 0;
  for (const art::Sound& s : sounds()) {
    total += s.pcm.size();
    for (float x : s.pcm) ASSERT_TRUE(std::isfinite(x)) << s.name;
    const double top = art::peak(s.pcm);
    // 0.7081 is -3 dB with a little rounding room; loops and music are held to a lower ceiling of
    // 0.6.
    EXPECT_LE(top, s.use == art::Use::kOnce ? 0.7081 : 0.6001) << s.name;
    // None is so quiet that it would be lost under the others.
    if (s.use == art::Use::kOnce) {
      EXPECT_GT(art::loudness(s.pcm), 0.05) << s.name;
    }
  }
  // 20 MiB of floats is 5,242,880 samples, roughly 109 s of sound at 48 kHz.
  EXPECT_LT(total * sizeof(float), 20u << 20);  // the start-up memory budget
}

TEST(Sounds, EffectsStartAndEndInSilence) {
  for (const art::Sound& s : sounds()) {
    if (s.use != art::Use::kOnce) continue;
    EXPECT_LT(std::fabs(s.pcm.front()), 1e-3) << s.name;
    EXPECT_EQ(s.pcm.back(), 0.0f) << s.name;
    EXPECT_LT(s.pcm.size(), static_cast<size_t>(art::samples(3))) << s.name;  // effects are short
  }
}

TEST(Sounds, LoopsHaveNoSeam) {
  for (const art::Sound& s : sounds()) {
    if (s.use == art::Use::kOnce) continue;
    const float seam = std::fabs(s.pcm.front() - s.pcm.back());
    // The small constant keeps rounding noise from failing a loop whose median step is zero.
    EXPECT_LE(seam, 4 * median_step(s.pcm) + 1e-6) << s.name;
    // A silent loop would pass the seam check, so some level is required too.
    EXPECT_GT(rms(s.pcm), 0.01) << s.name;
  }
  const auto tune = std::find_if(sounds().begin(), sounds().end(),
                                 [](const art::Sound& s) { return s.name == "snd_tema3"; });
  ASSERT_NE(tune, sounds().end());
  EXPECT_GE(tune->pcm.size(), static_cast<size_t>(art::samples(16)));
  EXPECT_LE(tune->pcm.size(), static_cast<size_t>(art::samples(24)));
}

TEST(Sounds, MusicStaysOutOfTheEffectsGroup) {
  eng::Mixer m;
  art::build_sounds(m);
  for (const art::Sound& s : sounds()) EXPECT_GE(m.find(s.name), 0) << s.name;
  // With the group at zero, whatever is still heard must be playing outside it.
  m.set_group_gain(0);
  std::vector<float> out(2 * eng::kSamplesPerFrame);
  const auto level = [&](const char* name) {
    // Without this, music left over from an earlier call would leak into the effects that are
    // expected to be silent.
    m.stop_all();
    m.play(m.id(name), true);
    m.mix(out.data(), eng::kSamplesPerFrame);  // past any attack
    m.mix(out.data(), eng::kSamplesPerFrame);
    return art::peak(out);
  };
  EXPECT_GT(level("snd_tema3"), 0.0);
  EXPECT_GT(level("snd_motor4"), 0.0);
  EXPECT_EQ(level("snd_motor0"), 0.0);
  EXPECT_EQ(level("snd_colocar3"), 0.0);
}

}  // namespace

// synth.hpp -- the building blocks of the game's sounds: tones, noise, plucked strings and
// bells, envelopes, filters, echo and mixing, rendering mono PCM at the mixer's rate.
// Deterministic: noise comes from a seed. A loop is rendered straight through, tails and all,
// and then folded: whatever runs past its end is laid over its start, so it has no seam.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/mixer.hpp"

namespace art {

using Pcm = std::vector<float>;

inline constexpr double kRate = eng::kSampleRate;

// The number of samples in `seconds` (rounded; never negative).
int samples(double seconds);
// The frequency of a MIDI note number (69 is A 440 Hz); fractions are allowed.
double note(double midi);
// The frequency nearest `hz` that fits a whole number of cycles in `seconds` (at least one),
// so that a steady tone or wobble of a loop that long ends where it starts.
double snap(double hz, double seconds);

enum class Wave { kSine, kTriangle, kSquare, kSaw };

// A tone starting at phase zero whose pitch glides exponentially from f0 to f1 (both above
// zero) over its length; its peak is 1. `duty` is the square's pulse width. Square and saw
// are band-limited, so high notes stay soft.
Pcm tone(Wave wave, double seconds, double f0, double f1, double duty = 0.5);
// White noise in [-1, 1): the same seed gives the same noise.
Pcm noise(double seconds, std::uint64_t seed);
// A plucked string, at its loudest 1: `ring` is the time to fall by 60 dB, `bright` (0..1) the
// pluck's edge. It starts and ends at zero.
Pcm pluck(double seconds, double freq, double ring, double bright, std::uint64_t seed);
// An FM bell: a sine at `freq` modulated at `ratio` × freq. The modulation `index` dies with
// the amplitude (time constant `decay`), so the strike is bright and the tail pure. It starts
// at zero and its last quarter fades out to zero.
Pcm bell(double seconds, double freq, double ratio, double index, double decay);

// Envelopes multiply the buffer in place; each one starts from zero (unless its attack is
// zero) and reaches exactly zero on the last sample.
// Linear attack, linear decay to `sustain`, held, then a linear release over the last `release`.
void adsr(Pcm& p, double attack, double decay, double sustain, double release);
// Linear attack, then an exponential fall with time constant `decay`; the last 5 ms taper off.
void perc(Pcm& p, double attack, double decay);
// A gain wobbling between 1 and 1 − depth, `rate` times a second (starting at 1). With a
// snapped rate it keeps a loop seamless.
void tremolo(Pcm& p, double rate, double depth);

enum class Pass { kLow, kBand, kHigh };
// A two-pole state-variable filter whose cutoff glides exponentially from `from_hz` to `to_hz`;
// `q` is its resonance (0.707 is flat; the band-pass has unity gain at its centre).
void filter(Pcm& p, Pass pass, double from_hz, double to_hz, double q);
// A feedback echo: each repeat comes `delay` after the one before, `feedback` times as loud.
// Repeats past the end are cut, so pad the sound first to leave room for them.
void echo(Pcm& p, double delay, double feedback);

// Adds `src` × gain into `into` starting `at` seconds in; `into` grows to fit.
void mix(Pcm& into, const Pcm& src, double at, double gain = 1);
// Appends `seconds` of silence: room for a filter's ring or an echo's repeats.
void pad(Pcm& p, double seconds);
// Makes `p` a loop `seconds` long: what lies past that is added back from the start (a tail
// that runs on into the next time round), and a short sound is padded with silence. Steady
// tones in a loop must fit it exactly (see snap) and stop at its end.
void fold(Pcm& p, double seconds);
// Multiplies every sample by `gain`.
void scale(Pcm& p, double gain);
// The largest magnitude of any sample (0 for silence).
double peak(const Pcm& p);
// The RMS level of the loudest 50 ms: how loud a sound seems, short or long.
double loudness(const Pcm& p);
// Scales the sound so that its loudness is `loud`, or less if its peak would pass `ceiling`.
// Silence stays silent.
void normalize(Pcm& p, double loud, double ceiling);

}  // namespace art

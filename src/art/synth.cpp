#include "art/synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <numeric>

#include "engine/random.hpp"

namespace art {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Phases are 32-bit counts, 2^32 to a cycle: they wrap by themselves at the end of each
// cycle, and their top bits index the sine table.
constexpr double kCycle = 4294967296.0;

std::uint32_t step_of(double hz) {
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(hz / kRate * kCycle));
}

// A table-driven sine over one cycle: the title music alone needs millions of samples at
// start-up, and the table's error (below -100 dB) is far under anything heard.
constexpr int kTableBits = 12;
constexpr int kTable = 1 << kTableBits;
constexpr int kFracBits = 32 - kTableBits;

const std::array<float, kTable + 1> kSineTable = [] {
  std::array<float, kTable + 1> t{};
  for (int i = 0; i <= kTable; ++i) t[i] = static_cast<float>(std::sin(kTwoPi * i / kTable));
  return t;
}();

// sin(2π · phase / 2^32), read between two table entries.
double sine(std::uint32_t phase) {
  const std::uint32_t i = phase >> kFracBits;
  const double frac = (phase & ((1u << kFracBits) - 1)) * (1.0 / (1u << kFracBits));
  return kSineTable[i] + (kSineTable[i + 1] - kSineTable[i]) * frac;
}

// The polynomial band-limited step: softens the jumps of a square or saw over about one
// sample so that their high harmonics do not fold back as a harsh whistle.
double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

// Fills `p` with one cycle shape at a pitch gliding exponentially from f0 to f1; `shape`
// maps a phase and the phase step (in cycles) to a sample.
template <class Shape>
void oscillate(Pcm& p, double f0, double f1, Shape shape) {
  const double grow = std::pow(f1 / f0, 1.0 / std::max<size_t>(1, p.size()));
  double dt = f0 / kRate;
  std::uint32_t phase = 0;
  for (float& s : p) {
    s = static_cast<float>(shape(phase, dt));
    phase += static_cast<std::uint32_t>(dt * kCycle);
    if (grow != 1) dt *= grow;
  }
}

// Fades the last `n` samples (at least one) linearly, so the very last one is zero.
void release(Pcm& p, int n) {
  const int size = static_cast<int>(p.size());
  n = std::clamp(n, 1, std::max(1, size));
  for (int i = std::max(0, size - n); i < size; ++i) {
    p[i] *= static_cast<float>(n == 1 ? 0.0 : static_cast<double>(size - 1 - i) / (n - 1));
  }
}

// The topology-preserving state-variable filter: stable at any cutoff, even mid-sweep. Its
// output mixes input, band and low so that one loop serves every pass.
struct Svf {
  double ic1 = 0, ic2 = 0;
  double a1 = 0, a2 = 0, a3 = 0;
  double mx = 0, mb = 0, ml = 0;

  void tune(Pass pass, double hz, double q) {
    const double g = std::tan(std::numbers::pi * std::clamp(hz, 10.0, 0.45 * kRate) / kRate);
    const double k = 1 / q;
    a1 = 1 / (1 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
    switch (pass) {
      case Pass::kLow:
        mx = 0, mb = 0, ml = 1;
        break;
      case Pass::kBand:
        mx = 0, mb = k, ml = 0;  // scaled to unity at the centre, whatever the resonance
        break;
      case Pass::kHigh:
        mx = 1, mb = -k, ml = -1;
        break;
    }
  }

  double run(double x) {
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    return mx * x + mb * v1 + ml * v2;
  }
};

}  // namespace

int samples(double seconds) {
  return seconds > 0 ? static_cast<int>(std::lround(seconds * kRate)) : 0;
}

double note(double midi) { return 440 * std::pow(2.0, (midi - 69) / 12); }

double snap(double hz, double seconds) {
  return std::max(1.0, std::round(hz * seconds)) / seconds;
}

Pcm tone(Wave wave, double seconds, double f0, double f1, double duty) {
  Pcm p(samples(seconds));
  switch (wave) {
    case Wave::kSine:
      oscillate(p, f0, f1, [](std::uint32_t ph, double) { return sine(ph); });
      break;
    case Wave::kTriangle:
      oscillate(p, f0, f1, [](std::uint32_t ph, double) {
        const double q = (ph + (1u << 30)) / kCycle;  // a quarter on: from zero, rising
        return 1 - 4 * std::fabs(q - 0.5);
      });
      break;
    case Wave::kSquare:
      oscillate(p, f0, f1, [duty](std::uint32_t ph, double dt) {
        const double x = ph / kCycle;
        const double fall = x < duty ? x + 1 - duty : x - duty;
        return (x < duty ? 1 : -1) + blep(x, dt) - blep(fall, dt);
      });
      break;
    case Wave::kSaw:
      oscillate(p, f0, f1, [](std::uint32_t ph, double dt) {
        const double x = ph / kCycle;
        return 2 * x - 1 - blep(x, dt);
      });
      break;
  }
  return p;
}

Pcm noise(double seconds, std::uint64_t seed) {
  eng::Random r;
  r.seed(seed);
  Pcm p(samples(seconds));
  for (float& s : p) s = static_cast<float>(r.random_range(-1, 1));
  return p;
}

// Karplus-Strong: a burst of noise circulates through a delay one period long and a two-point
// average, which dulls it a little each time round, as a real string loses its highs first.
// The loop's own loss at the fundamental is made up, so that `ring` holds, though never so
// far that a stray offset in the burst (which the average does not dull) rings on for more
// than twice `ring`; very high notes die sooner than asked.
Pcm pluck(double seconds, double freq, double ring, double bright, std::uint64_t seed) {
  Pcm p(samples(seconds));
  const int n = static_cast<int>(p.size());
  const double delay = kRate / freq - 0.5;  // the average itself delays half a sample
  const int burst = std::min(n, static_cast<int>(std::ceil(delay)) + 1);
  eng::Random r;
  r.seed(seed);
  const double edge = 0.05 + 0.95 * std::clamp(bright, 0.0, 1.0);
  double smooth = 0, mean = 0;
  for (int i = 0; i < burst; ++i) {
    smooth += edge * (r.random_range(-1, 1) - smooth);
    p[i] = static_cast<float>(smooth);
    mean += smooth / burst;
  }
  for (int i = 0; i < burst; ++i) p[i] -= static_cast<float>(mean);
  const double frac = delay - std::floor(delay);
  const std::complex<double> turn = std::polar(1.0, -kTwoPi * freq / kRate);  // one sample's delay
  const double loss = std::abs(0.5 * (1.0 + turn)) * std::abs((1 - frac) + frac * turn);
  const double target = std::pow(0.001, 1 / (ring * freq));  // gain per period
  const double damp = std::min(target / loss, std::sqrt(target));
  for (int i = burst; i < n; ++i) {
    const double x = i - delay;
    const int j = static_cast<int>(x);
    const double f = x - j;
    const double now = p[j] + (p[j + 1] - p[j]) * f;
    const double before = p[j - 1] + (p[j] - p[j - 1]) * f;
    p[i] = static_cast<float>(damp * 0.5 * (now + before));
  }
  adsr(p, 0.002, 0, 1, 0.005);  // a fingertip, not a click
  const double top = peak(p);
  if (top > 0) scale(p, 1 / top);
  return p;
}

Pcm bell(double seconds, double freq, double ratio, double index, double decay) {
  Pcm p(samples(seconds));
  const std::uint32_t carrier = step_of(freq), modulator = step_of(freq * ratio);
  const double fall = std::exp(-1 / (decay * kRate));
  const size_t strike = std::min(p.size(), static_cast<size_t>(samples(0.001)));
  std::uint32_t pc = 0, pm = 0;
  double amp = 1;
  for (size_t i = 0; i < p.size(); ++i) {
    const double bend = amp * index / kTwoPi * kCycle * sine(pm);  // in phase counts
    const auto bent = pc + static_cast<std::uint32_t>(static_cast<std::int64_t>(bend));
    const double edge = i < strike ? static_cast<double>(i) / strike : 1;
    p[i] = static_cast<float>(edge * amp * sine(bent));
    amp *= fall;
    pc += carrier;
    pm += modulator;
  }
  release(p, static_cast<int>(p.size() / 4));  // the tail fades out rather than stops
  return p;
}

void adsr(Pcm& p, double attack, double decay, double sustain, double release_s) {
  const int na = samples(attack), nd = samples(decay);
  for (int i = 0; i < static_cast<int>(p.size()); ++i) {
    double g = sustain;
    if (i < na) {
      g = static_cast<double>(i) / na;
    } else if (i < na + nd) {
      g = 1 + (sustain - 1) * (i - na) / nd;
    }
    p[i] *= static_cast<float>(g);
  }
  release(p, samples(release_s));
}

void perc(Pcm& p, double attack, double decay) {
  const int na = samples(attack);
  const double fall = std::exp(-1 / (decay * kRate));
  double g = 1;
  for (int i = 0; i < static_cast<int>(p.size()); ++i) {
    if (i < na) {
      p[i] *= static_cast<float>(static_cast<double>(i) / na);
    } else {
      p[i] *= static_cast<float>(g);
      g *= fall;
    }
  }
  release(p, samples(0.005));
}

void tremolo(Pcm& p, double rate, double depth) {
  const std::uint32_t step = step_of(rate);
  std::uint32_t phase = 1u << 30;  // a quarter cycle on: the gain starts at its top
  for (float& s : p) {
    s *= static_cast<float>(1 - depth * 0.5 * (1 - sine(phase)));
    phase += step;
  }
}

void filter(Pcm& p, Pass pass, double from_hz, double to_hz, double q) {
  // A sweep retunes every 16 samples (a third of a millisecond): smooth to the ear, and
  // the tangent in the tuning is the dearest part of the filter.
  constexpr int kRetune = 16;
  Svf f;
  f.tune(pass, from_hz, q);
  const bool sweep = from_hz != to_hz;
  const double grow = std::pow(to_hz / from_hz, static_cast<double>(kRetune) / std::max<size_t>(1, p.size()));
  double hz = from_hz;
  for (size_t i = 0; i < p.size(); ++i) {
    if (sweep && i % kRetune == 0) {
      f.tune(pass, hz, q);
      hz *= grow;
    }
    p[i] = static_cast<float>(f.run(p[i]));
  }
}

void echo(Pcm& p, double delay, double feedback) {
  const size_t d = samples(delay);
  if (d == 0) return;
  for (size_t i = d; i < p.size(); ++i) p[i] += static_cast<float>(feedback * p[i - d]);
}

void mix(Pcm& into, const Pcm& src, double at, double gain) {
  const size_t start = samples(at);
  if (into.size() < start + src.size()) into.resize(start + src.size(), 0.0f);
  const float g = static_cast<float>(gain);
  for (size_t i = 0; i < src.size(); ++i) into[start + i] += g * src[i];
}

void pad(Pcm& p, double seconds) { p.resize(p.size() + samples(seconds), 0.0f); }

void fold(Pcm& p, double seconds) {
  const size_t n = samples(seconds);
  if (n == 0) {
    p.clear();
    return;
  }
  if (p.size() < n) p.resize(n, 0.0f);
  for (size_t lap = n; lap < p.size(); lap += n) {
    for (size_t i = lap; i < std::min(p.size(), lap + n); ++i) p[i - lap] += p[i];
  }
  p.resize(n);
}

void scale(Pcm& p, double gain) {
  for (float& s : p) s = static_cast<float>(s * gain);
}

double peak(const Pcm& p) {
  double top = 0;
  for (float s : p) top = std::max(top, static_cast<double>(std::fabs(s)));
  return top;
}

// Energies of 10 ms blocks, then the loudest run of five of them: close enough to a sliding
// window for judging loudness, at a fraction of the cost.
double loudness(const Pcm& p) {
  const size_t block = samples(0.01), span = 5;
  std::vector<double> energy;
  const auto square = [](float s) { return static_cast<double>(s) * s; };
  for (size_t i = 0; i < p.size(); i += block) {
    const auto from = p.begin() + static_cast<std::ptrdiff_t>(i);
    const auto to = p.begin() + static_cast<std::ptrdiff_t>(std::min(p.size(), i + block));
    energy.push_back(std::transform_reduce(from, to, 0.0, std::plus<>(), square));
  }
  const size_t w = std::min(span, energy.size());
  double loudest = 0;
  for (size_t i = 0; i + w <= energy.size(); ++i) {
    double e = 0;
    for (size_t j = i; j < i + w; ++j) e += energy[j];
    loudest = std::max(loudest, e);
  }
  const size_t heard = std::min(p.size(), w * block);
  return heard ? std::sqrt(loudest / static_cast<double>(heard)) : 0;
}

void normalize(Pcm& p, double loud, double ceiling) {
  const double top = peak(p), level = loudness(p);
  if (top <= 0 || level <= 0) return;
  scale(p, std::min(loud / level, ceiling / top));
}

}  // namespace art

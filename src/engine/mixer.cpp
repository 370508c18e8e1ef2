#include "engine/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {
namespace {

// The limiter's curve. Sound never feeds play, so it may keep the system's tanh, which can
// differ in its last bit from one build to another.
float soft_clip(float x) {
  const float a = std::fabs(x);
  if (a <= kLimiterKnee) return x;
  const float bent = kLimiterKnee + (1 - kLimiterKnee) * std::tanh((a - kLimiterKnee) / (1 - kLimiterKnee));
  return std::copysign(bent, x);
}

// A gain from the game: NaN and negative values read as silence.
double sane_gain(double g) { return g >= 0 ? g : 0; }

// Whether a fade from `value` by `step` per sample has reached `target` after `samples`. The
// margin, far below one step, keeps rounding in the running sum from landing a sample late.
bool arrived(double value, double target, double step, int samples) {
  return std::fabs(target - value) <= std::fabs(step) * samples + 1e-12;
}

// A sound's samples as kept: rounded to steps of kSampleStep, held inside full scale.
std::vector<std::int16_t> quantize(const std::vector<float>& pcm) {
  std::vector<std::int16_t> q(pcm.size());
  for (size_t i = 0; i < pcm.size(); ++i) {
    const float steps = std::clamp(pcm[i] / kSampleStep, -32768.0f, 32767.0f);
    // Rounded half away from zero, as lround does, without a call a sample; NaN stays silent.
    if (steps == steps) q[i] = static_cast<std::int16_t>(steps + (steps < 0 ? -0.5f : 0.5f));
  }
  return q;
}

int lookup(const NameIndex& by_name, std::string_view name) {
  const auto it = by_name.find(name);
  return it == by_name.end() ? -1 : it->second;
}

}  // namespace

void Mixer::Fade::set(double g, double ms) {
  // Asking again for the fade that is already under way keeps its pace: callers that repeat
  // the request every frame still fade over the time they asked for.
  if (step != 0 && sane_gain(g) == target) return;
  target = sane_gain(g);
  const double samples = ms * kSampleRate / 1000.0;
  if (!(samples >= 1)) {  // also NaN
    value = target;
    step = 0;
    return;
  }
  step = (target - value) / samples;
}

void Mixer::Fade::advance(int samples) {
  if (step == 0) return;
  if (arrived(value, target, step, samples)) {
    value = target;
    step = 0;
  } else {
    value += step * samples;
  }
}

int Mixer::register_sound(std::string name, bool effects) {
  int snd = lookup(by_name_, name);
  if (snd < 0) {
    snd = static_cast<int>(sounds_.size());
    by_name_.emplace(name, snd);
    sounds_.push_back({});
    sounds_.back().name = std::move(name);
  } else {
    // A sound registered again replaces the old one; its voices pointed into the old samples.
    std::erase_if(voices_, [snd](const Voice& v) { return v.snd == snd; });
  }
  sounds_[snd].effects = effects;
  return snd;
}

int Mixer::add(std::string name, std::vector<float> pcm, bool effects) {
  std::vector<std::int16_t> kept = quantize(pcm);
  std::lock_guard lock(mu_);
  const int snd = register_sound(std::move(name), effects);
  sounds_[snd].pcm = std::move(kept);
  sounds_[snd].ready = true;
  return snd;
}

int Mixer::add_pending(std::string name, bool effects) {
  std::lock_guard lock(mu_);
  const int snd = register_sound(std::move(name), effects);
  sounds_[snd].pcm.clear();
  sounds_[snd].ready = false;
  return snd;
}

void Mixer::provide(int snd, std::vector<float> pcm) {
  std::vector<std::int16_t> kept = quantize(pcm);
  {
    std::lock_guard lock(mu_);
    if (snd < 0 || snd >= static_cast<int>(sounds_.size())) return;
    sounds_[snd].pcm = std::move(kept);
    sounds_[snd].ready = true;
    // Voices of nothing at all end at once, as play() would not have started them.
    if (sounds_[snd].pcm.empty()) std::erase_if(voices_, [snd](const Voice& v) { return v.snd == snd; });
  }
  provided_.notify_all();
}

void Mixer::set_loader(std::function<void(int)> loader) {
  std::lock_guard lock(mu_);
  loader_ = std::move(loader);
}

int Mixer::find(std::string_view name) const {
  std::lock_guard lock(mu_);
  return lookup(by_name_, name);
}

int Mixer::id(std::string_view name) const {
  const int snd = find(name);
  if (snd < 0) {
    std::fprintf(stderr, "mixer: unknown sound '%.*s'\n", static_cast<int>(name.size()), name.data());
    std::abort();
  }
  return snd;
}

const std::string& Mixer::name(int snd) const {
  static const std::string none;
  std::lock_guard lock(mu_);
  return snd >= 0 && snd < static_cast<int>(sounds_.size()) ? sounds_[snd].name : none;
}

void Mixer::play(int snd, bool loop) {
  std::unique_lock lock(mu_);
  if (snd < 0 || snd >= static_cast<int>(sounds_.size())) return;
  if (!sounds_[snd].ready && loader_) {
    const auto loader = loader_;
    lock.unlock();  // making the samples must not hold up the device's mixing
    loader(snd);
    lock.lock();
  }
  started_.push_back(snd);
  const Sound& s = sounds_[snd];
  if (!s.ready || !s.pcm.empty()) voices_.push_back({snd, 0, loop});
}

void Mixer::stop(int snd) {
  std::lock_guard lock(mu_);
  std::erase_if(voices_, [snd](const Voice& v) { return v.snd == snd; });
}

void Mixer::stop_all() {
  std::lock_guard lock(mu_);
  voices_.clear();
}

void Mixer::reset() {
  std::lock_guard lock(mu_);
  voices_.clear();
  for (Sound& s : sounds_) s.gain.set(1, 0);
  group_.set(1, 0);
  master_ = 1;
  started_.clear();
}

bool Mixer::playing(int snd) const {
  std::lock_guard lock(mu_);
  return std::any_of(voices_.begin(), voices_.end(), [snd](const Voice& v) { return v.snd == snd; });
}

void Mixer::set_gain(int snd, double gain, double ms) {
  std::lock_guard lock(mu_);
  if (snd >= 0 && snd < static_cast<int>(sounds_.size())) sounds_[snd].gain.set(gain, ms);
}

double Mixer::gain(int snd) const {
  std::lock_guard lock(mu_);
  return snd >= 0 && snd < static_cast<int>(sounds_.size()) ? sounds_[snd].gain.value : 0;
}

void Mixer::set_group_gain(double gain, double ms) {
  std::lock_guard lock(mu_);
  group_.set(gain, ms);
}

double Mixer::group_gain() const {
  std::lock_guard lock(mu_);
  return group_.value;
}

void Mixer::set_master_gain(double gain) {
  std::lock_guard lock(mu_);
  master_ = sane_gain(gain);
}

void Mixer::set_output_level(double level) {
  std::lock_guard lock(mu_);
  output_level_ = sane_gain(level);
}

double Mixer::master_gain() const {
  std::lock_guard lock(mu_);
  return master_;
}

namespace {

// Samples mixed at a time: the work buffers live on the stack.
constexpr int kBlock = 256;

// The fade's gain for the samples from..from+n of this call, into g: sample i of a call hears
// the fade i samples further on, so a fade lands on its target on the very sample its time
// runs out, however the calls split the stream. The ramp and the flat part after it are two
// plain loops.
void fade_gains(double value, double target, double step, int from, int n, float scale,
                float* g) {
  // The first sample that has arrived (arrived() grows with the sample index).
  int arrival = from;
  if (step != 0) {
    arrival = from + n;
    const double need = (std::fabs(target - value) - 1e-12) / std::fabs(step);
    if (need < arrival) arrival = std::max(from, static_cast<int>(std::ceil(need)));
    while (arrival > from && arrived(value, target, step, arrival - 1)) --arrival;
    while (arrival < from + n && !arrived(value, target, step, arrival)) ++arrival;
  }
  int i = from;
  for (; i < arrival; ++i) g[i - from] = static_cast<float>((value + step * i) * scale);
  for (; i < from + n; ++i) g[i - from] = static_cast<float>(target * scale);
}

}  // namespace

// Block by block: each voice adds its samples times its gain (one number while no fade runs,
// a gain per sample while one does) in runs that end only where the block or the sound does;
// the limiter looks at a block only when something in it passes its knee.
// Samples on their way are waited for, so that a voice started early starts with its first
// sample and every run of the mix is the same.
void Mixer::await_voices(std::unique_lock<std::mutex>& lock) {
  provided_.wait(lock, [this] {
    return std::all_of(voices_.begin(), voices_.end(),
                       [this](const Voice& v) { return sounds_[v.snd].ready; });
  });
}

void Mixer::mix(float* out, int frames) {
  std::unique_lock lock(mu_);
  if (frames <= 0) return;
  await_voices(lock);
  float sum[kBlock], gains[kBlock];
  const double level = master_ * output_level_;
  for (int from = 0; from < frames; from += kBlock) {
    const int n = std::min(kBlock, frames - from);
    std::fill(sum, sum + n, 0.0f);
    for (Voice& v : voices_) {
      const Sound& s = sounds_[v.snd];
      const std::int16_t* pcm = s.pcm.data();
      const size_t len = s.pcm.size();
      const bool grouped = s.effects && group_.step != 0;
      const bool steady = s.gain.step == 0 && !grouped;
      // The gains carry the samples' step, so a kept sample times its gain is its level.
      const float steady_gain =
          static_cast<float>(s.gain.value * (s.effects ? group_.value : 1.0) * level * kSampleStep);
      if (!steady) {
        fade_gains(s.gain.value, s.gain.target, s.gain.step, from, n,
                   static_cast<float>(level * kSampleStep), gains);
        if (grouped) {
          float group[kBlock];
          fade_gains(group_.value, group_.target, group_.step, from, n, 1, group);
          for (int i = 0; i < n; ++i) gains[i] *= group[i];
        } else if (s.effects) {
          for (int i = 0; i < n; ++i) gains[i] *= static_cast<float>(group_.value);
        }
      }
      for (int k = 0; k < n;) {
        if (v.pos >= len) {
          if (!v.loop) break;
          v.pos = 0;
        }
        const int run = static_cast<int>(std::min<size_t>(n - k, len - v.pos));
        const std::int16_t* src = pcm + v.pos;
        if (steady) {
          for (int i = 0; i < run; ++i) sum[k + i] += static_cast<float>(src[i]) * steady_gain;
        } else {
          for (int i = 0; i < run; ++i) sum[k + i] += static_cast<float>(src[i]) * gains[k + i];
        }
        k += run;
        v.pos += static_cast<size_t>(run);
      }
    }
    int loud = 0;
    for (int i = 0; i < n; ++i) loud += std::fabs(sum[i]) > kLimiterKnee;
    if (loud > 0) {
      for (int i = 0; i < n; ++i) sum[i] = soft_clip(sum[i]);
    }
    float* o = out + 2 * from;
    for (int i = 0; i < n; ++i) o[2 * i] = o[2 * i + 1] = sum[i];
  }
  frames_done(frames);
}

void Mixer::frames_done(int frames) {
  std::erase_if(voices_, [this](const Voice& v) { return !v.loop && v.pos >= sounds_[v.snd].pcm.size(); });
  for (Sound& s : sounds_) s.gain.advance(frames);
  group_.advance(frames);
}

void Mixer::advance(int frames) {
  std::unique_lock lock(mu_);
  if (frames <= 0) return;
  await_voices(lock);
  for (Voice& v : voices_) {
    const size_t len = sounds_[v.snd].pcm.size();
    if (!v.loop) {
      v.pos = std::min(len, v.pos + static_cast<size_t>(frames));
      continue;
    }
    for (size_t left = static_cast<size_t>(frames); left > 0 && len > 0;) {
      if (v.pos >= len) v.pos = 0;
      const size_t run = std::min(left, len - v.pos);
      v.pos += run;
      left -= run;
    }
  }
  frames_done(frames);
}

std::vector<int> Mixer::take_started() {
  std::lock_guard lock(mu_);
  std::vector<int> taken;
  taken.swap(started_);
  return taken;
}

}  // namespace eng

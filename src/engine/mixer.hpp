// mixer.hpp -- the game's audio mixer: portable C++, no device. Sounds are mono PCM at
// kSampleRate, registered by name at start-up as floats and kept as 16-bit samples (half the
// memory; the mix is still summed in floats). The platform pulls stereo samples from mix();
// headless runs pull exactly one frame of samples per frame. Thread-safe: the device may call
// mix() from its own thread.
//
// A sound may be registered before its samples exist (they are being made elsewhere) and
// provided later. It plays like any other: a voice started before its samples arrive starts
// with them, from its first sample, for mix() waits for the samples of every voice it mixes.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/name_index.hpp"

namespace eng {

inline constexpr int kSampleRate = 48000;
inline constexpr int kSamplesPerFrame = kSampleRate / 60;
// Up to this level the mix is output exactly as summed; above it, it bends smoothly towards
// full scale, so that a pile-up of sounds rounds off instead of cracking.
inline constexpr float kLimiterKnee = 0.9f;
// What one step of a kept sample is worth: sounds are rounded to this (full scale is 1; a
// sample past it is held at it). Halves and quarters of full scale stay exact.
inline constexpr float kSampleStep = 1.0f / 32768;

class Mixer {
 public:
  // Registers a sound; `effects` puts it in the effects group (its gain applies). Returns its id.
  int add(std::string name, std::vector<float> pcm, bool effects);
  // Registers a sound whose samples come later, through provide(). Returns its id.
  int add_pending(std::string name, bool effects);
  void provide(int snd, std::vector<float> pcm);
  // Called by play() with a sound whose samples have not arrived yet, before the voice starts:
  // it makes them now or sees that they are on their way. The caller keeps it valid while set.
  void set_loader(std::function<void(int snd)> loader);
  int find(std::string_view name) const;  // -1 when unknown
  int id(std::string_view name) const;    // aborts on an unknown name
  const std::string& name(int snd) const;  // valid until the next add()

  // Starts a new voice of the sound (once or looping) at the sound's current gain.
  void play(int snd, bool loop = false);
  // Stops every voice of the sound.
  void stop(int snd);
  void stop_all();
  // Stops every voice and sets every gain back to 1 (a new run in the same process).
  void reset();
  bool playing(int snd) const;
  // The sound's gain (all its voices, now and later), reached linearly over `ms` milliseconds.
  // Asking again for the target of a fade under way leaves that fade as it is.
  void set_gain(int snd, double gain, double ms = 0);
  double gain(int snd) const;  // the gain now (mid-fade if fading)
  // Gain of the effects group, applied on top of each effects sound's gain.
  void set_group_gain(double gain, double ms = 0);
  double group_gain() const;
  void set_master_gain(double gain);
  double master_gain() const;
  // The level of the whole output, under every gain above (1 unless set; reset() keeps it):
  // the headroom the game leaves its mix.
  void set_output_level(double level);

  // Mixes `frames` stereo frames (interleaved left, right) into `out`, replacing its content.
  void mix(float* out, int frames);
  // Moves every voice and fade on by `frames` as mix() would, without mixing anything (a
  // replay that nobody hears, in which what plays must still end when it would).
  void advance(int frames);
  // Sounds started since the last call, in order (for state dumps).
  std::vector<int> take_started();

 private:
  struct Fade {
    double value = 1, target = 1, step = 0;  // step per sample
    void set(double g, double ms);
    void advance(int samples);
  };
  struct Sound {
    std::string name;
    std::vector<std::int16_t> pcm;
    bool effects = true;
    bool ready = true;  // false until a pending sound's samples are provided
    Fade gain;
  };
  struct Voice {
    int snd;
    size_t pos = 0;
    bool loop = false;
  };

  int register_sound(std::string name, bool effects);  // under mu_
  void await_voices(std::unique_lock<std::mutex>& lock);
  // After `frames` mixed or skipped: the voices that ended go, the fades move on (under mu_).
  void frames_done(int frames);

  mutable std::mutex mu_;
  std::condition_variable provided_;
  std::function<void(int)> loader_;
  std::vector<Sound> sounds_;
  NameIndex by_name_;
  std::vector<Voice> voices_;
  Fade group_;
  double master_ = 1;
  double output_level_ = 1;
  std::vector<int> started_;
};

}  // namespace eng

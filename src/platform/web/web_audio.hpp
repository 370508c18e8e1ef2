// web_audio.hpp -- the browser's sound: the game's mixer feeds Web Audio in blocks of up to
// 1,024 frames, taken by the page's side (library_yatai.js) as the sound plays: mixed ahead for
// an AudioWorklet on the audio thread, or pulled by a ScriptProcessorNode where there is none,
// so block joins are seamless. Browsers keep a page silent until the player's first gesture;
// until then, and while the page is away, the game advances the mixer itself, one frame of
// samples per game frame, so that sounds keep their timing instead of all starting at once
// later.
#pragma once
#include <vector>

#include "engine/mixer.hpp"

namespace platform {

class WebAudio {
 public:
  // Opens the page's audio output for `mixer`, which must outlive it. Without Web Audio the
  // game simply stays silent.
  explicit WebAudio(eng::Mixer& mixer);
  // Whether the page is playing sound now (unlocked and not away).
  bool playing() const;
  // The page went away (hidden, unfocused) or came back: sound is suspended meanwhile.
  void set_away(bool away);
  // Called once per game frame: advances the mixer by a frame when the page is not pulling it.
  void frame_ran();

 private:
  eng::Mixer& mixer_;
  bool open_ = false;
  std::vector<float> scratch_;
};

}  // namespace platform

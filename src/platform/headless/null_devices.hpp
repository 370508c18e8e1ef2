// null_devices.hpp -- the headless platform's devices, for runs with no window, no sound card
// and no real time: time is virtual (a frame's worth passes each game frame, and the hit-stop
// passes at once), and each game frame mixes one frame of audio that nobody hears (or, for a
// replay, moves the sounds on by a frame without mixing them).
#pragma once
#include <vector>

#include "app/loop.hpp"
#include "engine/clock.hpp"
#include "engine/mixer.hpp"

namespace platform {

class NullDevices final : public app::Loop::FrameHooks {
 public:
  // `mixed` false: nothing is mixed, but what plays ends when it would.
  explicit NullDevices(bool mixed = true) : mixed_(mixed) {}
  // The clock a loop on these devices is made with.
  eng::Clock& clock() { return clock_; }
  // The mixer each frame's audio comes from (the loop's, once it is made), which must outlive
  // these devices.
  void attach(eng::Mixer& mixer) { mixer_ = &mixer; }

  void after_frame() override;

 private:
  eng::VirtualClock clock_;
  eng::Mixer* mixer_ = nullptr;
  bool mixed_;
  std::vector<float> audio_ = std::vector<float>(static_cast<size_t>(eng::kSamplesPerFrame) * 2);
};

}  // namespace platform

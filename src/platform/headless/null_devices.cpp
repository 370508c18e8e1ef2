/*
 * Moves virtual time on each game frame, whether or not a mixer is attached.
 */
#include "platform/headless/null_devices.hpp"

namespace platform {

void NullDevices::after_frame() {
  clock_.advance_frame();
  if (!mixer_) return;
  if (mixed_) {
    mixer_->mix(audio_.data(), eng::kSamplesPerFrame);
  } else {
    mixer_->advance(eng::kSamplesPerFrame);
  }
}

}  // namespace platform

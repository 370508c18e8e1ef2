#include "platform/headless/null_devices.hpp"

namespace platform {

void NullDevices::after_frame() {
  clock_.advance_frame();
  if (mixer_) mixer_->mix(audio_.data(), eng::kSamplesPerFrame);
}

}  // namespace platform

#include "platform/sdl/audio_device.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

namespace {

void feed(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<eng::Mixer*>(user);
  mixer->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * 2));
}

// While it lives, what is written to the standard error goes nowhere: the sound libraries
// that SDL tries in turn report every device they do not find there, line after line.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

AudioDevice::AudioDevice(eng::Mixer& mixer) {
  {
    QuietStderr quiet;
    subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystem_) {
      SDL_AudioSpec want{}, have{};
      want.freq = eng::kSampleRate;
      want.format = AUDIO_F32SYS;
      want.channels = 2;
      want.samples = 1024;
      want.callback = feed;
      want.userdata = &mixer;
      id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
  }
  if (!id_) {
    std::fprintf(stderr, "yatai-crane: no sound device found; the game plays silently\n");
    return;
  }
  SDL_PauseAudioDevice(id_, 0);
}

AudioDevice::~AudioDevice() {
  if (id_) SDL_CloseAudioDevice(id_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::pause(bool paused) {
  if (id_) SDL_PauseAudioDevice(id_, paused ? 1 : 0);
}

}  // namespace platform

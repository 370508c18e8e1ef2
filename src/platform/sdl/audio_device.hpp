// audio_device.hpp -- the sound card feeding the mixer. Opening it keeps what the system's
// sound libraries print while they look for a device off the terminal; without one the game
// says once that it plays silently and runs on with the mixer unheard.
#pragma once
#include <SDL.h>

#include "engine/mixer.hpp"

namespace platform {

class AudioDevice {
 public:
  explicit AudioDevice(eng::Mixer& mixer);  // starts playing at once, if there is a device
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Stops the sound (the window lost the player) or lets it play again.
  void pause(bool paused);

  // Keeps the device from mixing while a game frame changes the mixer.
  class Lock {
   public:
    explicit Lock(AudioDevice& d) : id_(d.id_) {
      if (id_) SDL_LockAudioDevice(id_);
    }
    ~Lock() {
      if (id_) SDL_UnlockAudioDevice(id_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    SDL_AudioDeviceID id_;
  };

 private:
  SDL_AudioDeviceID id_ = 0;
  bool subsystem_ = false;
};

}  // namespace platform

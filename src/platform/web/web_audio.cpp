#include "platform/web/web_audio.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>

extern "C" {
// The page's side, in the JavaScript library.
int yatai_audio_open(int sample_rate, int block);
int yatai_audio_playing();
void yatai_audio_away(int away);
}

namespace {

constexpr int kBlock = 1024;
eng::Mixer* g_mixer = nullptr;
std::vector<float> g_block(kBlock * 2);

}  // namespace

// Mixes the next `frames` stereo frames (at most one block) for the page and returns them,
// interleaved; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE float* yatai_audio_fill(int frames) {
  frames = frames < 0 ? 0 : frames > kBlock ? kBlock : frames;
  if (g_mixer) {
    g_mixer->mix(g_block.data(), frames);
  } else {
    std::fill(g_block.begin(), g_block.end(), 0.0f);
  }
  return g_block.data();
}

namespace platform {

WebAudio::WebAudio(eng::Mixer& mixer) : mixer_(mixer), scratch_(eng::kSamplesPerFrame * 2) {
  g_mixer = &mixer_;
  open_ = yatai_audio_open(eng::kSampleRate, kBlock) != 0;
}

bool WebAudio::playing() const { return open_ && yatai_audio_playing() != 0; }

void WebAudio::set_away(bool away) {
  if (open_) yatai_audio_away(away ? 1 : 0);
}

void WebAudio::frame_ran() {
  if (!playing()) mixer_.mix(scratch_.data(), eng::kSamplesPerFrame);
}

}  // namespace platform

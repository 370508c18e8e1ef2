#include "art/sound_maker.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <system_error>

#include "art/sounds.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace art {
namespace {

// What the launch plays first: the title's music and motor, then the menus' buttons and the
// stall lifting off, then the machinery and the claw of play. The rest follow in name order.
constexpr const char* kFirst[] = {
    "snd_tema3",        "snd_motor4",        "snd_click",         "snd_click2",
    "snd_click3",       "snd_menutra",       "snd_subirtorre",    "snd_bol",
    "snd_colocasubir1", "snd_colocasubir2",  "snd_colocasubir3",  "snd_abrirtorre",
    "snd_subircontrapeso", "snd_motor0",     "snd_cinta0",        "snd_cinta1",
    "snd_movergancho1a", "snd_movergancho2a", "snd_movergancho3a", "snd_movergancho4a",
    "snd_topehor",      "snd_topever",       "snd_abrirgancho",   "snd_cerrarbn",
    "snd_cerrarmal",    "snd_caidalenta",    "snd_choquepieza1",  "snd_choquepieza2",
};

}  // namespace

int SoundMaker::default_threads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 0;
#else
  // The launch's own thread bakes fonts and paints pictures meanwhile.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, 4);
#endif
}

SoundMaker::SoundMaker(eng::Mixer& m, int threads)
    : mixer_(m), claimed_(new std::atomic<bool>[static_cast<size_t>(sound_count())]), left_(sound_count()) {
  const int n = sound_count();
  for (int i = 0; i < n; ++i) {
    ids_.push_back(mixer_.add_pending(sound_name(i), sound_use(i) != Use::kMusic));
    claimed_[static_cast<size_t>(i)] = false;
  }
  for (const char* name : kFirst) {
    for (int i = 0; i < n; ++i)
      if (std::string_view(sound_name(i)) == name) order_.push_back(i);
  }
  for (int i = 0; i < n; ++i)
    if (std::find(order_.begin(), order_.end(), i) == order_.end()) order_.push_back(i);
  mixer_.set_loader([this](int snd) {
    const auto it = std::find(ids_.begin(), ids_.end(), snd);
    if (it != ids_.end()) make(static_cast<int>(it - ids_.begin()));
  });
  for (int t = 0; t < threads; ++t) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had (low on memory): fewer workers, or none (see workers())
    }
  }
}

SoundMaker::~SoundMaker() {
  mixer_.set_loader(nullptr);
  stop_ = true;
  for (std::thread& t : workers_) t.join();
}

void SoundMaker::make(int recipe) {
  if (claimed_[static_cast<size_t>(recipe)].exchange(true)) return;  // made or being made
  mixer_.provide(ids_[static_cast<size_t>(recipe)], render_sound(recipe));
#if defined(__GLIBC__)
  // Each worker's scratch memory stays with its own heap once freed: hand it back when the
  // last sound is made, rather than carry it through the session.
  if (--left_ == 0 && !workers_.empty()) malloc_trim(0);
#else
  --left_;
#endif
}

bool SoundMaker::make_next() {
  for (size_t i = next_++; i < order_.size(); i = next_++) {
    if (!claimed_[static_cast<size_t>(order_[i])]) {
      make(order_[i]);
      return true;
    }
  }
  return false;
}

void SoundMaker::work() {
  while (!stop_ && make_next()) {
  }
}

}  // namespace art

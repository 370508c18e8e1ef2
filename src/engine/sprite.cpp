/*
 * Turns a running frame index into a picture and keeps the bank that owns the sprites. Painted
 * sprites in the bank get their frames from its store, while others use their own slots, filled on
 * first use. A changed surface scale resets the painted densities before the store begins the
 * frame.
 */
#include "engine/sprite.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

const PixmapPtr& Sprite::frame(double index) const {
  static const PixmapPtr none = std::make_shared<Pixmap>();
  const int n = frame_count();
  if (n == 0) return none;
  // A frame index out of any sane range (or not a number) reads as frame 0.
  const double f = std::floor(index);
  int i = std::fabs(f) < 1e9 ? static_cast<int>(static_cast<long long>(f) % n) : 0;
  // The remainder keeps the index's sign: with 4 frames, -1 stays -1 and becomes 3 here.
  if (i < 0) i += n;
  if (store) return store->frame(*this, i);
  PixmapPtr& slot = frames[static_cast<size_t>(i)];
  if (!slot) {
    slot = std::make_shared<Pixmap>(static_cast<int>(std::ceil(w * density)),
                                    static_cast<int>(std::ceil(h * density)));
    if (painter) painter(*slot, density, i);
  }
  return slot;
}

int SpriteBank::add(Sprite s) {
  const int id = size();
  s.id = id;
  s.store = s.painter ? store_.get() : nullptr;
  by_name_[s.name] = id;
  sprites_.push_back(std::move(s));
  return id;
}

void SpriteBank::begin_frame(int w, int h) const {
  const double fit = std::min(w / 1080.0, h / 1920.0);
  // A 720 x 1280 surface fits at 0.667, rounded to 11/16; a full density of 4 then gives 2.75,
  // painted at 3. A zero width or height keeps the last scale.
  const double scale = fit > 0 ? std::clamp(std::round(fit * 16) / 16, 1.0 / 16, 1.0) : surface_scale_;
  if (scale != surface_scale_) {
    surface_scale_ = scale;
    for (const Sprite& s : sprites_) {
      if (!s.painter) continue;
      // Whole texels a unit, so that parts cut at whole units stay on the texel grid.
      s.density =
          std::min(s.full_density, std::max(1.0, std::ceil(s.full_density * scale - 1e-9)));
    }
    // Frames painted so far have the old density and must not be mixed with new ones.
    store_->forget(sprites_);
  }
  store_->begin_frame(sprites_);
}

int SpriteBank::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? -1 : it->second;
}

int SpriteBank::id(std::string_view name) const {
  const int i = find(name);
  if (i < 0) {
    std::fprintf(stderr, "yatai-crane: unknown sprite %.*s\n", static_cast<int>(name.size()), name.data());
    std::abort();
  }
  return i;
}

}  // namespace eng

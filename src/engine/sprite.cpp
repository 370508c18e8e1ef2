#include "engine/sprite.hpp"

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
  if (i < 0) i += n;
  PixmapPtr& slot = frames[static_cast<size_t>(i)];
  if (!slot) {
    slot = std::make_shared<Pixmap>(texels_w, texels_h);
    if (painter) painter(*slot, density, i);
  }
  return slot;
}

int SpriteBank::add(Sprite s) {
  const int id = size();
  by_name_[s.name] = id;
  sprites_.push_back(std::move(s));
  return id;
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

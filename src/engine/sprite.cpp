#include "engine/sprite.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace eng {

const PixmapPtr& Sprite::frame(double index) const {
  const int n = frame_count();
  int i = static_cast<int>(std::floor(index)) % n;
  if (i < 0) i += n;
  return frames[static_cast<size_t>(i)];
}

int SpriteBank::add(Sprite s) {
  const int id = size();
  by_name_[s.name] = id;
  sprites_.push_back(std::move(s));
  return id;
}

int SpriteBank::find(std::string_view name) const {
  auto it = by_name_.find(std::string(name));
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

// name_index.hpp -- asset ids by name. Sprites, fonts and sounds are looked up by name at every
// draw or play: the transparent hash finds a string_view without making a string.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameIndex = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

}  // namespace eng

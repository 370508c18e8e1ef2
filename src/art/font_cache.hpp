// font_cache.hpp -- fonts as the build bakes them once: every font's metrics, glyph table and
// coverage atlas in one file, tagged with a key of what they were baked from, so that a launch
// reads them instead of baking them again.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/font.hpp"

namespace art {

// A 64-bit FNV-1a hash, to be fed with everything the fonts are baked from.
struct FontKey {
  std::uint64_t value = 14695981039346656037ull;
  void add(std::string_view bytes);
  void add(double v);
};

std::string encode_fonts(const std::vector<eng::Font>& fonts, std::uint64_t key);
// The fonts of a well-formed file with this key, or nothing (missing, stale or garbled).
std::optional<std::vector<eng::Font>> decode_fonts(std::string_view bytes, std::uint64_t key);

}  // namespace art

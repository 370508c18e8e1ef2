// types.hpp -- small value types shared by the whole runtime: colours, points, boxes.
#pragma once
#include <cstdint>

namespace eng {

// An RGB colour; drawing calls take it as a blend (multiply) or as a flat fill. Its fourth byte
// is always 0: a colour is one word, passed, copied and stored whole.
struct Color {
  std::uint8_t r = 255, g = 255, b = 255;
  std::uint8_t unused = 0;
  constexpr bool operator==(const Color&) const = default;
};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlack{0, 0, 0};

struct Vec2 {
  double x = 0, y = 0;
};

// Axis-aligned box in stage units, [left, right) x [top, bottom).
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool overlaps(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  bool contains(double px, double py) const {
    return px >= left && px < right && py >= top && py < bottom;
  }
};

// Frames per second of the fixed simulation step.
inline constexpr int kFps = 60;

}  // namespace eng

/*
 * Finds points along polylines by distance, and keeps paths in a vector whose indices serve as
 * their ids.
 */
#include "engine/path.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/maths.hpp"

namespace eng {

double Path::length() const {
  double len = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    len += eng::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  }
  return len;
}

Vec2 Path::at(double pos) const {
  if (points.empty()) return {};
  if (pos <= 0 || points.size() == 1) return points.front();
  // With segments of 30 and 40, pos 0.5 gives 35: 5 remains for the second, so t is 0.125 there.
  double left = pos * length();
  for (size_t i = 1; i < points.size(); ++i) {
    const Vec2 a = points[i - 1], b = points[i];
    const double seg = eng::hypot(b.x - a.x, b.y - a.y);
    // The test on seg keeps repeated points from dividing by zero.
    if (left <= seg && seg > 0) {
      const double t = left / seg;
      return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    left -= seg;
  }
  // Reached when pos exceeds 1 or rounding leaves some distance over.
  return points.back();
}

int PathBank::add(std::string name, Path p) {
  // The size before the push is the new path's index.
  const int id = static_cast<int>(paths_.size());
  by_name_[std::move(name)] = id;
  paths_.push_back(std::move(p));
  return id;
}

int PathBank::id(std::string_view name) const {
  auto it = by_name_.find(name);
  if (it == by_name_.end()) {
    std::fprintf(stderr, "yatai-crane: unknown path %.*s\n", static_cast<int>(name.size()), name.data());
    std::abort();
  }
  return it->second;
}

}  // namespace eng

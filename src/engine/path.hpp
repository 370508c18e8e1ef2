// path.hpp -- named paths (`pth_`): polylines that objects follow at a speed.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/name_index.hpp"
#include "engine/types.hpp"

namespace eng {

struct Path {
  std::vector<Vec2> points;  // at least two
  // Point at position 0..1 along the path's length (linear between points).
  Vec2 at(double pos) const;
  double length() const;
};

class PathBank {
 public:
  int add(std::string name, Path p);
  int id(std::string_view name) const;  // aborts on an unknown name
  const Path& get(int id) const { return paths_[static_cast<size_t>(id)]; }

 private:
  std::vector<Path> paths_;
  NameIndex by_name_;
};

}  // namespace eng

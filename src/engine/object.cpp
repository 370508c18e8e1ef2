/*
 * Numbers object kinds by name and carries out an object's timer setting, removal and default
 * drawing. Removal only marks the object and its world.
 */
#include "engine/object.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/world.hpp"

namespace eng {

namespace {
std::vector<std::string>& kind_names() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

// The id is the name's index; names are only ever appended, so ids already given out stay valid.
int kind_id_for(const char* name) {
  auto& names = kind_names();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  names.emplace_back(name);
  return static_cast<int>(names.size()) - 1;
}

const char* kind_name_of(int kind) { return kind_names()[static_cast<size_t>(kind)].c_str(); }
int kind_count() { return static_cast<int>(kind_names().size()); }

const char* Object::kind_name() const { return kind_name_of(kind_); }

void Object::set_timer(int n, double frames) {
  // For example 0.3 rounds to 0 and is raised to 1, while 0 gives -1; n must be 0 to 3.
  timer[n] = frames > 0 ? std::max(1, static_cast<int>(std::lround(frames))) : -1;
}

void Object::remove() {
  if (removed_) return;
  removed_ = true;
  world_->dirty_ = true;
}

void Object::on_draw() { draw_self(); }

void Object::draw_self() {
  if (sprite < 0) return;
  world_->canvas().sprite(sprite, frame, x, y, xscale, yscale, angle, colour, alpha);
}

}  // namespace eng

// sprite.hpp -- the sprite bank: every image of the game by name, with its frames, its size
// and origin in stage units and its collision box. The art code fills it at start-up.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/name_index.hpp"
#include "engine/pixmap.hpp"
#include "engine/types.hpp"

namespace eng {

struct Sprite {
  std::string name;
  double w = 0, h = 0;               // size in stage units
  double origin_x = 0, origin_y = 0; // origin, units from the top-left corner
  Box box;                           // collision box, units relative to the top-left corner
  double density = 4;                // texels per stage unit of the frames
  // The frames. A sprite with a painter has `painted_frames` slots, each painted into a
  // pixmap of texels_w x texels_h the first time it is asked for: start-up stays quick and
  // frames that are never shown take no memory.
  mutable std::vector<PixmapPtr> frames;
  using Painter = void (*)(Pixmap& target, double density, int frame);
  Painter painter = nullptr;
  int texels_w = 0, texels_h = 0;

  int frame_count() const { return static_cast<int>(frames.size()); }
  // The frame for a (possibly fractional or out-of-range) frame index, wrapped like an
  // animation: floor(index) modulo the frame count. Valid for the run.
  const PixmapPtr& frame(double index) const;
};

// Sprite ids are indices into the bank; -1 is "no sprite". Ids stay valid for the run.
class SpriteBank {
 public:
  int add(Sprite s);
  int find(std::string_view name) const;  // -1 when unknown
  // The id of a sprite that must exist; an unknown name is a programming error and aborts
  // with a message naming it.
  int id(std::string_view name) const;
  const Sprite& get(int id) const { return sprites_[static_cast<size_t>(id)]; }
  int size() const { return static_cast<int>(sprites_.size()); }

 private:
  std::vector<Sprite> sprites_;
  NameIndex by_name_;
};

}  // namespace eng

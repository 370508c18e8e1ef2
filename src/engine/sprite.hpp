// sprite.hpp -- the sprite bank: every image of the game by name, with its frames, its size
// and origin in stage units and its collision box. The art code fills it at start-up.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame_store.hpp"
#include "engine/name_index.hpp"
#include "engine/pixmap.hpp"
#include "engine/types.hpp"

namespace eng {

struct Sprite {
  std::string name;
  double w = 0, h = 0;               // size in stage units
  double origin_x = 0, origin_y = 0; // origin, units from the top-left corner
  Box box;                           // collision box, units relative to the top-left corner
  // Texels per stage unit of the frames. A painted sprite's is its full density scaled to the
  // surface it is shown on (SpriteBank::begin_frame).
  mutable double density = 4;
  double full_density = 4;  // for a 1080 x 1920 surface
  // The frames, a slot each. A sprite with a painter has each painted into a pixmap of w x h
  // units at the density when first asked for (or ahead of that), so that start-up stays
  // quick; a slot holds it while it is drawn, and is empty while the bank's store keeps it
  // compact.
  mutable std::vector<PixmapPtr> frames;
  using Painter = void (*)(Pixmap& target, double density, int frame);
  Painter painter = nullptr;
  // Set by the bank: the sprite's id and the store that paints and keeps its frames. A sprite
  // made by hand has none and keeps what it is given (or paints on first use).
  int id = -1;
  FrameStore* store = nullptr;

  int frame_count() const { return static_cast<int>(frames.size()); }
  // The frame for a (possibly fractional or out-of-range) frame index, wrapped like an
  // animation: floor(index) modulo the frame count. The pointer is valid until the bank's
  // next frame begins; a copy of it keeps the picture.
  const PixmapPtr& frame(double index) const;
};

// Sprite ids are indices into the bank; -1 is "no sprite". Ids stay valid for the run.
class SpriteBank {
 public:
  SpriteBank() : store_(std::make_unique<FrameStore>()) {}
  // Adds a sprite; one with a painter has its frames painted and kept by the bank's store.
  int add(Sprite s);
  int find(std::string_view name) const;  // -1 when unknown
  // The id of a sprite that must exist; an unknown name is a programming error and aborts
  // with a message naming it.
  int id(std::string_view name) const;
  const Sprite& get(int id) const { return sprites_[static_cast<size_t>(id)]; }
  int size() const { return static_cast<int>(sprites_.size()); }

  // Called by the canvas before each frame is drawn on a surface of w x h pixels. Fits the
  // painted sprites to it: their full densities are for a 1080 x 1920 surface, and a smaller
  // one has them painted at its own density (scaled by the surface's size to the nearest
  // sixteenth, rounded up to whole texels a unit), which is what it shows of them and takes a
  // quarter of the memory at half the size; frames painted for another surface are let go.
  // Then lets the store take in the frames painted ahead and let go of those not drawn for a
  // while. The frames are a cache of the painters' pictures, hence const.
  void begin_frame(int w, int h) const;
  // Paints every frame ahead of its first use while the handle lives (see FrameStore).
  FrameStore::Ahead paint_ahead(bool thread = true) const {
    return store_->paint_ahead(sprites_, thread);
  }
  bool painting_ahead() const { return store_->painting_ahead(); }
  // Bytes of frames held as pixmaps and kept compact.
  FrameStore::Memory memory() const { return store_->memory(sprites_); }
  // Lets go of every painted frame, as at launch (for measurements that start from there).
  void forget() const { store_->forget(sprites_); }

 private:
  std::vector<Sprite> sprites_;
  NameIndex by_name_;
  std::unique_ptr<FrameStore> store_;
  mutable double surface_scale_ = 1;  // the factor the full densities are scaled by, 1/16 to 1
};

}  // namespace eng

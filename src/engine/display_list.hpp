// display_list.hpp -- what a frame draws, as a list of primitive commands in target pixels.
// The canvas records it; a renderer (the software rasterizer, or the window's) replays it.
// Commands hold shared pointers to the pixmaps they read, so a list stays valid after the
// objects that drew it are gone.
#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

#include "engine/pixmap.hpp"
#include "engine/types.hpp"

namespace eng {

// x' = a x + c y + tx, y' = b x + d y + ty
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine inverse() const;
  // Outer after this. Inline: every picture drawn composes two.
  Affine then(const Affine& o) const {
    return Affine{o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
                  o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
  }
};

enum class Blend {
  Normal,  // source over
  Add,     // additive light
  Mask,    // keep the target only where the source is opaque: dst *= src alpha
  Erase,   // cut the source's shape out of the target: dst *= 1 - src alpha
};

// A rectangle of a pixmap mapped onto the target by an affine transform of its texel
// coordinates (0..sw, 0..sh), sampled bilinearly, tinted (multiply) or drawn as a flat colour.
struct QuadCmd {
  PixmapPtr src;
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Affine m;
  Color tint = kWhite;
  float alpha = 1;
  bool flat = false;  // true: every texel is `tint` at the texel's alpha
  Blend blend = Blend::Normal;
};

// A filled convex polygon in target pixels, anti-aliased edges.
struct PolyCmd {
  std::array<Vec2, 8> p{};
  int n = 0;
  Color color = kWhite;
  float alpha = 1;
  Blend blend = Blend::Normal;
};

// A filled axis-aligned ellipse; with inner > 0 only the ring between inner x radius and the
// full radius (same proportion vertically) is filled.
struct EllipseCmd {
  Vec2 c;
  double rx = 0, ry = 0;
  double inner = 0;  // fraction 0..1 of the radius left empty
  Color color = kWhite;
  float alpha = 1;
  Blend blend = Blend::Normal;
};

// Sets every pixel of the target.
struct ClearCmd {
  Color color = kBlack;
  float alpha = 1;
};

using DrawCmd = std::variant<QuadCmd, PolyCmd, EllipseCmd, ClearCmd>;

// The commands of a frame in drawing order, read as a sequence (begin, end, size, [i]). Past
// its size it may keep the commands of an older frame as spare storage, never shown: the
// canvas records a frame over the frame before last, command over command (see recording).
class DisplayList {
 public:
  using value_type = DrawCmd;
  using iterator = std::vector<DrawCmd>::iterator;
  using const_iterator = std::vector<DrawCmd>::const_iterator;

  DisplayList() = default;
  DisplayList(std::initializer_list<DrawCmd> cmds)
      : cmds_(cmds), size_(cmds_.size()), stored_(size_) {}
  DisplayList(const DisplayList& o) : cmds_(o.begin(), o.end()), size_(o.size_), stored_(size_) {}
  DisplayList(DisplayList&& o) noexcept { swap(o); }
  DisplayList& operator=(DisplayList o) noexcept {
    swap(o);
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const DrawCmd& operator[](size_t i) const { return cmds_[i]; }
  DrawCmd& operator[](size_t i) { return cmds_[i]; }
  const DrawCmd& front() const { return cmds_.front(); }
  const DrawCmd& back() const { return cmds_[size_ - 1]; }
  const_iterator begin() const { return cmds_.begin(); }
  const_iterator end() const { return cmds_.begin() + static_cast<std::ptrdiff_t>(size_); }
  iterator begin() { return cmds_.begin(); }
  iterator end() { return cmds_.begin() + static_cast<std::ptrdiff_t>(size_); }

  void push_back(DrawCmd cmd) { next() = std::move(cmd); }
  void clear() {
    cmds_.clear();
    size_ = stored_ = 0;
  }
  void swap(DisplayList& o) noexcept {
    cmds_.swap(o.cmds_);
    std::swap(size_, o.size_);
    std::swap(stored_, o.stored_);
  }

  // --- recording over an older list ---
  // Empties the list, keeping its commands as spare storage.
  void restart() { size_ = 0; }
  // The spare command i places past the end, or null.
  DrawCmd* spare(size_t i) { return size_ + i < stored_ ? &cmds_[size_ + i] : nullptr; }
  // Adds the next command: the first spare one as it is, or a new one. Inline wherever it is
  // used: every command recorded goes through it.
  [[gnu::always_inline]] DrawCmd& next() {
    if (size_ == stored_) {
      cmds_.emplace_back();
      ++stored_;
    }
    return cmds_[size_++];
  }
  // Frees the spare commands.
  void drop_spare() {
    cmds_.erase(end(), cmds_.end());
    stored_ = size_;
  }

 private:
  std::vector<DrawCmd> cmds_;
  size_t size_ = 0;    // the commands shown; the rest are spare
  size_t stored_ = 0;  // cmds_.size(), kept at hand
};

// The software renderer: executes commands on a pixmap. Pixels outside it are clipped.
void rasterize(const DrawCmd& cmd, Pixmap& dst);
void rasterize(const DisplayList& list, Pixmap& dst);

}  // namespace eng

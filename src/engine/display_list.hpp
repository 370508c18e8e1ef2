// display_list.hpp -- what a frame draws, as a list of primitive commands in target pixels.
// The canvas records it; a renderer (the software rasterizer, or the window's) replays it.
// Commands hold shared pointers to the pixmaps they read, so a list stays valid after the
// objects that drew it are gone.
#pragma once
#include <array>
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
using DisplayList = std::vector<DrawCmd>;

// The software renderer: executes commands on a pixmap. Pixels outside it are clipped.
void rasterize(const DrawCmd& cmd, Pixmap& dst);
void rasterize(const DisplayList& list, Pixmap& dst);

}  // namespace eng

// painter.hpp -- the small vector painter every sprite is drawn with: paths and shapes in
// stage units, filled or stroked with colours and gradients, anti-aliased into a pixmap.
//
// Usage, for a frame at `density` texels per unit whose (0, 0) is the sprite's top-left:
//
//   art::Painter p(target, density);
//   p.rounded_rect(1, 2, 23, 12, 4);
//   p.fill(art::Paint::linear(0, 2, 0, 14, kRiceLight, kRiceShade));
//   p.set_mode(art::Mode::Atop);            // shading that stays inside what is painted
//   p.ellipse(8, 5, 5, 2);
//   p.fill(kCream.with_alpha(0.6));
//   p.set_mode(art::Mode::Over);
//   p.rounded_rect(1, 2, 23, 12, 4);
//   p.stroke(kOutline, 0.75);
//
// Coverage is exact per texel (area of the shape inside it), so edges are smooth at any
// density; curves are flattened to well under a texel.
#pragma once
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/display_list.hpp"
#include "engine/pixmap.hpp"
#include "engine/types.hpp"

namespace art {

// A colour with straight alpha: r, g, b in 0..255 as the palette is written, a in 0..1.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
  constexpr Rgba with_alpha(double alpha) const { return {r, g, b, alpha}; }
};

// t 0 gives a, t 1 gives b; every channel, alpha included, moves linearly.
Rgba mix(Rgba a, Rgba b, double t);
// Towards black (darken) or white (lighten) by t in 0..1; alpha is kept.
Rgba darken(Rgba c, double t);
Rgba lighten(Rgba c, double t);

// A gradient colour stop; t runs 0..1 along the gradient.
struct Stop {
  double t;
  Rgba colour;
};

// What a fill or stroke paints with: a flat colour, or a gradient. Gradient geometry is in
// units under the transform current when the fill or stroke is made; colours between stops
// are interpolated premultiplied (so a fade to transparent never darkens), and beyond the
// first and last stops the end colours continue.
struct Paint {
  enum class Kind { Solid, Linear, Radial };
  Kind kind = Kind::Solid;
  std::vector<Stop> stops;  // Solid: one stop
  eng::Vec2 p0, p1;         // Linear: t 0 at p0, t 1 at p1; Radial: p0 is the centre
  double radius = 0;        // Radial: t 1 at this distance from the centre

  Paint(Rgba c) : stops{{0, c}} {}  // implicit: a colour is a paint
  static Paint linear(double x0, double y0, double x1, double y1, std::vector<Stop> stops);
  static Paint linear(double x0, double y0, double x1, double y1, Rgba from, Rgba to);
  static Paint radial(double cx, double cy, double r, std::vector<Stop> stops);
  static Paint radial(double cx, double cy, double r, Rgba inner, Rgba outer);
};

// How painted texels combine with the target (premultiplied alpha).
enum class Mode {
  Over,   // source over: the usual
  Atop,   // only where the target is painted, in proportion to its alpha, which is kept
  Erase,  // cut the shape out: the target's alpha falls by the paint's alpha
};

enum class Cap { Butt, Round };

// Paints into `target`, which must outlive the painter. Every call is in units; the painter
// starts with the unit square (0, 0)-(1, 1) covering `texels_per_unit` texels each way.
class Painter {
 public:
  Painter(eng::Pixmap& target, double texels_per_unit);

  // --- state: the transform and the mode, saved and restored together ---
  void save();
  void restore();  // with nothing saved, does nothing
  void translate(double dx, double dy);
  // Degrees, counter-clockwise as seen on screen (y grows downward).
  void rotate(double degrees);
  void scale(double sx, double sy);
  void scale(double s) { scale(s, s); }
  void set_mode(Mode m) { state_.mode = m; }

  // --- the current path: outlines of points, each open or closed ---
  // Points go through the transform as they are added, so changing the transform between
  // calls bends the path, and a fill or stroke later does not move it.
  void begin_path();  // empties the path
  void move_to(double x, double y);
  // Without a current point (after begin_path or close) line_to acts as move_to, and curves
  // start at their first control point.
  void line_to(double x, double y);
  void quad_to(double cx, double cy, double x, double y);
  void cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y);
  // Circular arc, angles in degrees counter-clockwise on screen (0 to the right, 90 up),
  // swept from a0 to a1 (a1 < a0 sweeps clockwise). It joins the current outline with a line,
  // or starts a new outline without a current point. A ring: arc(0, 360), close(), then the
  // inner arc(360, 0), close(): the reversed inner outline cuts the hole.
  void arc(double cx, double cy, double r, double a0, double a1);
  void close();  // closes the current outline; the next one starts afresh

  // --- shapes: each replaces the path with one closed outline ---
  void rect(double x, double y, double w, double h);
  void rounded_rect(double x, double y, double w, double h, double r);  // r clamps to fit
  void ellipse(double cx, double cy, double rx, double ry);
  void circle(double cx, double cy, double r) { ellipse(cx, cy, r, r); }
  void polygon(std::span<const eng::Vec2> points);
  void polygon(std::initializer_list<eng::Vec2> points) {
    polygon({points.begin(), points.size()});
  }
  // An open segment, for strokes.
  void line(double x0, double y0, double x1, double y1);

  // --- painting: the path stays, so a shape can be filled and then outlined ---
  // Fills with the non-zero rule: overlapping outlines merge, an outline running the other
  // way cuts a hole. Open outlines are closed for filling.
  void fill(const Paint& paint);
  // A line of `width` units centred on the path, with round joins.
  void stroke(const Paint& paint, double width, Cap cap = Cap::Round);

 private:
  struct State {
    eng::Affine m;  // units to texels
    Mode mode = Mode::Over;
  };
  struct Outline {
    std::vector<eng::Vec2> pts;  // texels
    bool closed = false;
  };
  // Adds a texel point to the open outline, starting a new outline if none is open.
  void add_point(eng::Vec2 texel);
  void add_arc(double cx, double cy, double rx, double ry, double a0, double a1);
  // Rasterizes polygons in texels and composites `paint` where they cover. With `unite`,
  // every polygon counts as turning the same way, so overlapping pieces merge.
  void paint_polygons(std::vector<std::vector<eng::Vec2>>& polys, const Paint& paint, bool unite);

  eng::Pixmap& target_;
  State state_;
  std::vector<State> saved_;
  std::vector<Outline> path_;
  bool has_point_ = false;    // whether the last outline is open for more points
  std::vector<float> cells_;  // rasterizer scratch, kept to save allocations
};

}  // namespace art

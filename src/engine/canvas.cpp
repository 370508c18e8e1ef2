#include "engine/canvas.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/maths.hpp"
#include "engine/rounding.hpp"

namespace eng {
namespace {

using Pose = Canvas::Pose;

// Cosine and sine, exact for quarter turns so that those stay on the pixel grid. A quarter turn
// is a whole number of degrees: any other turn goes straight to the engine's sine and cosine.
Vec2 turn(double degrees) {
  const bool whole = !(std::fabs(degrees) < 4503599627370496.0) ||  // 2^52 and up (or NaN)
                     static_cast<double>(static_cast<std::int64_t>(degrees)) == degrees;
  if (whole) {
    const double d = std::fmod(degrees, 360.0);
    if (d == 0) return {1, 0};
    if (d == 90 || d == -270) return {0, 1};
    if (d == 180 || d == -180) return {-1, 0};
    if (d == 270 || d == -90) return {0, -1};
  }
  const SinCos t = eng::sincos(degrees * std::numbers::pi / 180);
  return {t.cos, t.sin};
}

// The texel edge nearest a length in units: v * d rounded, clamped to 0..size.
int texel(double v, double d, int size) {
  const double x = v * d;
  if (!(x > 0)) return 0;
  if (x >= size) return size;
  return static_cast<int>(round_half_away(x));
}

// Texel coordinates of a picture at (dx, dy) texels per unit, whose origin lies (ox, oy) units
// from the texel (0, 0), to units: scaled, turned (y down, so x' = x cos + y sin and
// y' = -x sin + y cos) and moved to the pose's point.
// `cs` is the cosine and sine of the pose's angle. Scaling then turning, written out.
inline Affine placement(double dx, double dy, double ox, double oy, const Pose& p, Vec2 cs) {
  const double kx = p.xscale / dx, ky = p.yscale / dy;
  const double lx = -ox * p.xscale, ly = -oy * p.yscale;  // the origin, scaled
  return {cs.x * kx, -cs.y * kx, cs.y * ky, cs.x * ky, cs.x * lx + cs.y * ly + p.x,
          -cs.y * lx + cs.x * ly + p.y};
}

// The texels of a pixmap (dx, dy texels per unit) under a rectangle given in units from its
// top-left, cut to the pixmap, with the transform of those texels to units; the origin
// (ox, oy) is in units from the rectangle's top-left.
struct Cut {
  int sx = 0, sy = 0, sw = 0, sh = 0;
  Affine to_units;
};
std::optional<Cut> cut(const Pixmap& p, double dx, double dy, double left, double top, double w,
                       double h, double ox, double oy, const Pose& pose, Vec2 cs) {
  if (!(dx > 0 && dy > 0) || !std::isfinite(left + top + w + h)) return std::nullopt;
  Cut c;
  c.sx = texel(left, dx, p.w);
  c.sy = texel(top, dy, p.h);
  c.sw = texel(left + w, dx, p.w) - c.sx;
  c.sh = texel(top + h, dy, p.h) - c.sy;
  if (c.sw <= 0 || c.sh <= 0) return std::nullopt;
  // A part cut short on its top or left side keeps the rest where it was.
  c.to_units = placement(dx, dy, ox + left - c.sx / dx, oy + top - c.sy / dy, pose, cs);
  return c;
}

const Sprite* sprite_at(const SpriteBank& bank, int id) {
  return id >= 0 && id < bank.size() ? &bank.get(id) : nullptr;
}

// An ellipse filling the box with corners pa and pb, in target pixels.
EllipseCmd ellipse_px(Vec2 pa, Vec2 pb, Color c, double alpha) {
  EllipseCmd e;
  e.c = {(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
  e.rx = std::abs(pb.x - pa.x) / 2;
  e.ry = std::abs(pb.y - pa.y) / 2;
  e.color = c;
  e.alpha = static_cast<float>(alpha);
  return e;
}

PolyCmd polygon_px(const Vec2* px, int n, Color c, double alpha) {
  PolyCmd p;
  std::copy(px, px + n, p.p.begin());
  p.n = n;
  p.color = c;
  p.alpha = static_cast<float>(alpha);
  return p;
}

std::vector<std::u32string_view> split_lines(std::u32string_view s) {
  std::vector<std::u32string_view> lines;
  for (size_t start = 0;;) {
    const size_t end = s.find(U'\n', start);
    lines.push_back(s.substr(start, end == s.npos ? s.npos : end - start));
    if (end == s.npos) return lines;
    start = end + 1;
  }
}

// Off-screen images are capped so that a garbled size cannot eat the memory.
constexpr int kMaxImageSide = 8192;
constexpr int kMaxPolygon = std::tuple_size_v<decltype(PolyCmd::p)>;

// A frame's list as the surface shows it: a screen, opaque black under whatever it draws.
Pixmap on_screen(const DisplayList& list, int w, int h) {
  Pixmap p(std::max(w, 0), std::max(h, 0));
  p.clear(0, 0, 0, 255);
  rasterize(list, p);
  return p;
}

}  // namespace

// --- frame ---

void Canvas::begin_frame(const Rect& view, int surface_w, int surface_h) {
  if (!discarding_) sprites_.begin_frame(surface_w, surface_h);
  // The frame is recorded over the frame before last (see next_quad).
  frame_.restart();
  ahead_ = 0;
  in_frame_ = true;
  surface_w_ = surface_w;
  surface_h_ = surface_h;
  set_view(view);
  // A frame starts on the surface, in its own colours, in the normal blend.
  current_image_ = 0;
  flat_.reset();
  blend_ = Blend::Normal;
}

void Canvas::set_view(const Rect& view) {
  view_ = view;
  const double sx = view.w > 0 ? surface_w_ / view.w : 1;
  const double sy = view.h > 0 ? surface_h_ / view.h : 1;
  surface_target_ = Target{sx, sy, -view.x * sx, -view.y * sy};
}

const DisplayList& Canvas::end_frame() {
  // What is left of the frame before last goes; the finished list becomes the one shown, and
  // the one shown before is what the next frame is recorded over.
  frame_.drop_spare();
  parked_ = {};
  last_shown_.swap(frame_);
  in_frame_ = false;
  last_view_ = view_;
  last_w_ = surface_w_;
  last_h_ = surface_h_;
  return last_shown_;
}

// The next command as a `Cmd`, written over the spare one in its place (a quad's pixmap pointer
// is put aside: a later quad may want it).
template <class Cmd>
[[gnu::always_inline]] inline Cmd& Canvas::next_as() {
  DrawCmd& slot = frame_.next();
  if (Cmd* same = std::get_if<Cmd>(&slot)) [[likely]] return *same;
  return replace_as<Cmd>(slot);
}

template <class Cmd>
[[gnu::noinline]] Cmd& Canvas::replace_as(DrawCmd& slot) {
  if (QuadCmd* q = std::get_if<QuadCmd>(&slot); q && q->src) park(std::move(q->src));
  return slot.emplace<Cmd>();
}

// A command goes into the list, or is rasterized into the target image at once.
template <class Cmd>
[[gnu::always_inline]] inline void Canvas::emit(Cmd cmd) {
  if constexpr (requires { cmd.blend; }) cmd.blend = blend_;
  if (current_image_) {
    draw_into_image(std::move(cmd));
    return;
  }
  next_as<Cmd>() = std::move(cmd);
}

void Canvas::draw_into_image(DrawCmd cmd) {
  Image& img = images_.at(current_image_);
  ensure_pixels(img);
  // A list already drawn may still show this image: it keeps the old pixels, and the drawing
  // goes into a copy.
  if (img.pix.use_count() > 1) img.pix = std::make_shared<Pixmap>(*img.pix);
  rasterize(cmd, *img.pix);
}

// A polygon in target pixels, written where the list keeps it. Inline: the lines and rectangles
// write their points straight into the command.
[[gnu::always_inline]] inline void Canvas::emit_polygon(const Vec2* px, int n, Color c, double alpha) {
  if (current_image_) {
    emit(polygon_px(px, n, c, alpha));
    return;
  }
  // Points past a polygon's own are always zero: only those the polygon written over had are
  // cleared.
  PolyCmd& p = next_as<PolyCmd>();
  std::copy(px, px + n, p.p.begin());
  if (p.n > n) std::fill(p.p.begin() + n, p.p.begin() + p.n, Vec2{});
  p.n = n;
  p.color = c;
  p.alpha = static_cast<float>(alpha);
  p.blend = blend_;
}

// --- sprites and pictures ---

// Recording. A frame mostly draws what the frame before last drew, in the same order give or
// take a few pictures, and the list is recorded over that one's: a quad whose pixmap is the one
// the quad in its place showed is written over it, pointer kept. Otherwise the pointer is
// looked for a little further on (pictures that are gone) and among the last few put aside
// (pictures that are new), and moved over: a pixmap shown again is handed on without touching
// its use count, which costs an atomic operation each way once the program has threads.

// The next command as a quad holding `src`'s pointer, where that is cheap: the spare command in
// this place is a quad and the pointer is nearly always its own, the one as far on as the last,
// or aside. Null (nothing done) otherwise.
inline QuadCmd* Canvas::quick_quad(const PixmapPtr& src) {
  DrawCmd* here = frame_.spare(0);
  QuadCmd* q = here ? std::get_if<QuadCmd>(here) : nullptr;
  if (!q) return nullptr;
  PixmapPtr* found = nullptr;
  if (ahead_ == 0) {
    if (q->src == src) {
      frame_.next();
      return q;
    }
  } else if (DrawCmd* on = frame_.spare(ahead_)) {
    QuadCmd* o = std::get_if<QuadCmd>(on);
    if (o && o->src == src) found = &o->src;
  }
  if (!found && parked_[0] == src) found = &parked_[0];
  if (!found && parked_[1] == src) found = &parked_[1];
  if (!found) return nullptr;
  q->src.swap(*found);  // the pointer here goes where the found one was, on or aside
  frame_.next();
  return q;
}

// The next command, as a quad holding `src`'s pointer.
inline QuadCmd& Canvas::next_quad(const PixmapPtr& src) {
  if (QuadCmd* q = quick_quad(src)) return *q;
  return next_quad_moved(src);
}

QuadCmd& Canvas::next_quad_moved(const PixmapPtr& src) {
  // Where the pointer is: in the spare command `on` places on, or put aside.
  PixmapPtr* found = nullptr;
  size_t on = 0;
  const auto look_on = [&](size_t i) {
    if (DrawCmd* c = frame_.spare(i)) {
      QuadCmd* q = std::get_if<QuadCmd>(c);
      if (q && q->src == src) {
        found = &q->src;
        on = i;
      }
    }
  };
  look_on(ahead_);
  bool aside = false;
  for (PixmapPtr& p : parked_) {
    if (!found && p && p == src) {
      found = &p;
      aside = true;
    }
  }
  for (size_t i = ahead_ + 1; !found && i <= ahead_ + 2; ++i) look_on(i);
  for (size_t i = 0; !found && i < ahead_; ++i) look_on(i);

  // The spare command in this place is written over (no command is added while any is spare,
  // so `found` stays where it is).
  DrawCmd& slot = frame_.next();
  QuadCmd* q = std::get_if<QuadCmd>(&slot);
  if (!q) q = &slot.emplace<QuadCmd>();
  if (!found) {
    if (q->src) park(std::move(q->src));
    q->src = src;
    return *q;
  }
  // The pointer in this place goes where the found one was, on or aside.
  q->src.swap(*found);
  if (!aside) ahead_ = on;
  return *q;
}

// Puts a pointer aside for a later quad; the oldest put aside goes.
void Canvas::park(PixmapPtr&& p) {
  if (!parked_[0]) {
    parked_[0] = std::move(p);
  } else if (!parked_[1]) {
    parked_[1] = std::move(p);
  } else {
    parked_[0] = std::move(parked_[1]);
    parked_[1] = std::move(p);
  }
}

// The quad's fields but its pixmap, which stays where it is (moving it out and back would
// cost every picture a round of pointer bookkeeping).
inline void Canvas::fill_quad(QuadCmd& q, int sx, int sy, int sw, int sh,
                              const Affine& texel_to_units, Color tint, double alpha, bool flat) {
  q.sx = sx;
  q.sy = sy;
  q.sw = sw;
  q.sh = sh;
  q.m = surface_target_.after(texel_to_units);
  q.tint = flat_ ? *flat_ : tint;
  q.alpha = static_cast<float>(alpha);
  q.flat = flat || flat_.has_value();
  q.blend = blend_;
}

// A quad onto the surface: what nearly every picture becomes.
[[gnu::always_inline]] inline void Canvas::push_quad(const PixmapPtr& src, int sx, int sy, int sw,
                                                     int sh, const Affine& texel_to_units,
                                                     Color tint, double alpha, bool flat) {
  fill_quad(next_quad(src), sx, sy, sw, sh, texel_to_units, tint, alpha, flat);
}

// Most pictures are not turned at all, and the same turns come back frame after frame (a piece
// and its outline, particles that keep theirs): a small table of the last ones seen, by the
// angle's bits, saves the library call for those.
inline size_t Canvas::turn_slot(double degrees) {
  return (std::bit_cast<std::uint64_t>(degrees) * 0x9E3779B97F4A7C15ull) >> 58;
}

inline Vec2 Canvas::turned(double degrees) {
  if (degrees == 0) return {1, 0};
  const size_t slot = turn_slot(degrees);
  if (!(turn_degrees_[slot] == degrees)) [[unlikely]] {
    turn_degrees_[slot] = degrees;
    turn_cs_[slot] = turn(degrees);
  }
  return turn_cs_[slot];
}

void Canvas::quad(const PixmapPtr& src, int sx, int sy, int sw, int sh,
                  const Affine& texel_to_units, Color tint, double alpha, bool flat) {
  if (!current_image_) {
    push_quad(src, sx, sy, sw, sh, texel_to_units, tint, alpha, flat);
    return;
  }
  emit(QuadCmd{src, sx, sy, sw, sh, image_target_.after(texel_to_units),
               flat_ ? *flat_ : tint, static_cast<float>(alpha), flat || flat_.has_value()});
}

// A sprite's whole frame in texels, before it is cut to the frame's pixmap, or null for an id
// that is no sprite's. Sprites never change once in the bank, so each is worked out once.
inline const Canvas::Extent* Canvas::extent(int spr) {
  const auto i = static_cast<size_t>(spr);
  if (i >= extents_.size()) [[unlikely]] {
    add_extents();
    if (i >= extents_.size()) return nullptr;
  }
  return &extents_[i];
}

void Canvas::add_extents() {
  constexpr int kAny = std::numeric_limits<int>::max();
  for (int i = static_cast<int>(extents_.size()); i < sprites_.size(); ++i) {
    const Sprite& s = sprites_.get(i);
    extents_.push_back({texel(s.w, s.density, kAny), texel(s.h, s.density, kAny)});
  }
}

// A frame of a sprite in range that is painted already, or null.
inline const PixmapPtr* painted_frame(const Sprite& s, double frame) {
  const PixmapPtr* painted =
      frame >= 0 && frame < s.frame_count() ? &s.frames[static_cast<int>(frame)] : nullptr;
  return painted && *painted ? painted : nullptr;
}

// A whole frame of a sprite: no cut, and the frame in hand when it is painted already. Apart
// from the quick pictures, so that those need no call: its arguments are the callers' own.
[[gnu::noinline]] void Canvas::draw_whole(int spr, double frame, double x, double y,
                                          double xscale, double yscale, double angle, Color tint,
                                          double alpha, bool flat) {
  const Pose pose{x, y, xscale, yscale, angle};
  const Extent* e = extent(spr);
  // A sprite of no size (or no density) draws nothing: its frame is not even painted.
  if (!e || e->w <= 0 || e->h <= 0) return;
  const Sprite& s = sprites_.get(spr);
  if (s.frame_count() == 0) return;
  // A frame in range that is painted already is taken as it is; anything else asks the sprite
  // (which paints it, wraps the index and reads an index that is no frame number at all as
  // the first frame).
  const PixmapPtr* painted = painted_frame(s, frame);
  const PixmapPtr& p = painted ? *painted : s.frame(std::abs(frame) < 1e9 ? frame : 0);
  if (!p) return;
  // The texel edge nearest the sprite's size, cut to the frame.
  const int tw = std::min(e->w, p->w), th = std::min(e->h, p->h);
  if (tw <= 0 || th <= 0) return;
  const Affine m =
      placement(s.density, s.density, s.origin_x, s.origin_y, pose, turned(pose.angle));
  if (current_image_) {
    quad(p, 0, 0, tw, th, m, tint, alpha, flat);
  } else {
    push_quad(p, 0, 0, tw, th, m, tint, alpha, flat);
  }
}

// The usual picture, recorded in place: onto the surface, a frame painted already. A new turn
// or a pointer found elsewhere costs a call from here, not a second look at the sprite.
// Anything else returns false having done nothing, for draw_whole.
[[gnu::always_inline]] inline bool Canvas::quick_whole(int spr, double frame, const Pose& pose,
                                                       Color tint, double alpha, bool flat) {
  const auto i = static_cast<size_t>(spr);
  if (current_image_ || i >= extents_.size()) return false;
  const Extent& e = extents_[i];
  const Sprite& s = sprites_.get(spr);
  const PixmapPtr* p = painted_frame(s, frame);
  if (!p) return false;
  const int tw = std::min(e.w, (*p)->w), th = std::min(e.h, (*p)->h);
  if (tw <= 0 || th <= 0) return false;
  const Vec2 cs = turned(pose.angle);
  fill_quad(next_quad(*p), 0, 0, tw, th,
            placement(s.density, s.density, s.origin_x, s.origin_y, pose, cs), tint, alpha, flat);
  return true;
}

void Canvas::draw_frame_part(const Sprite& s, double frame, double sx, double sy, double sw,
                             double sh, const Pose& pose, Color blend, double alpha) {
  if (s.frame_count() == 0) return;
  // An index that is no frame number at all reads as the first frame.
  const PixmapPtr& p = s.frame(std::abs(frame) < 1e9 ? frame : 0);
  if (!p) return;
  const auto c = cut(*p, s.density, s.density, sx, sy, sw, sh, 0, 0, pose, turned(pose.angle));
  if (c) quad(p, c->sx, c->sy, c->sw, c->sh, c->to_units, blend, alpha, false);
}

void Canvas::sprite(int spr, double frame, double x, double y, double xscale, double yscale,
                    double angle, Color blend, double alpha) {
  if (discarding_) return;
  if (!quick_whole(spr, frame, {x, y, xscale, yscale, angle}, blend, alpha, false))
    draw_whole(spr, frame, x, y, xscale, yscale, angle, blend, alpha, false);
}

void Canvas::sprite_flat(int spr, double frame, double x, double y, double xscale, double yscale,
                         double angle, Color color, double alpha) {
  if (discarding_) return;
  if (!quick_whole(spr, frame, {x, y, xscale, yscale, angle}, color, alpha, true))
    draw_whole(spr, frame, x, y, xscale, yscale, angle, color, alpha, true);
}

void Canvas::sprite_part(int spr, double frame, double left, double top, double w, double h,
                         double x, double y, double xscale, double yscale, Color blend,
                         double alpha) {
  if (discarding_) return;
  if (const Sprite* s = sprite_at(sprites_, spr))
    draw_frame_part(*s, frame, left, top, w, h, {x, y, xscale, yscale, 0}, blend, alpha);
}

void Canvas::pixmap(const PixmapPtr& p, double density, double ox, double oy, double x, double y,
                    double xscale, double yscale, double angle, Color tint, double alpha) {
  if (discarding_) return;
  if (!p || p->w <= 0 || p->h <= 0 || !(density > 0)) return;
  const Affine m =
      placement(density, density, ox, oy, {x, y, xscale, yscale, angle}, turned(angle));
  if (current_image_) {
    quad(p, 0, 0, p->w, p->h, m, tint, alpha, false);
  } else {
    push_quad(p, 0, 0, p->w, p->h, m, tint, alpha, false);
  }
}

// --- shapes ---

void Canvas::line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) {
  if (discarding_) return;
  const double len = eng::hypot(x2 - x1, y2 - y1);
  if (!(len > 0) || !(width > 0)) return;
  const double nx = -(y2 - y1) / len * width / 2, ny = (x2 - x1) / len * width / 2;
  const Target& t = target();
  const Vec2 px[4] = {t.apply({x1 + nx, y1 + ny}), t.apply({x2 + nx, y2 + ny}),
                      t.apply({x2 - nx, y2 - ny}), t.apply({x1 - nx, y1 - ny})};
  emit_polygon(px, 4, flat_ ? *flat_ : c, alpha);
}

// Rectangles fill whole pixels: their edges snap to the pixel grid, so that rectangles sharing
// an edge (the sky bands) meet without a seam. One thinner than a pixel keeps its exact edges.
void Canvas::rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
  if (discarding_) return;
  Vec2 a = target().apply({x1, y1}), b = target().apply({x2, y2});
  auto snap = [](double& lo, double& hi) {
    const double l = round_half_away(lo), h = round_half_away(hi);
    if (l != h) lo = l, hi = h;
  };
  snap(a.x, b.x);
  snap(a.y, b.y);
  const Vec2 px[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
  emit_polygon(px, 4, flat_ ? *flat_ : c, alpha);
}

// The outline is centred on the rectangle's edges, like a line of that width; the four sides
// do not overlap, so a translucent outline has even corners.
void Canvas::rect_outline(double x1, double y1, double x2, double y2, double width, Color c,
                          double alpha) {
  if (!(width > 0)) return;
  const double l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2),
               b = std::max(y1, y2), hw = width / 2;
  rect(l - hw, t - hw, r + hw, t + hw, c, alpha);
  rect(l - hw, b - hw, r + hw, b + hw, c, alpha);
  if (b - hw > t + hw) {
    rect(l - hw, t + hw, l + hw, b - hw, c, alpha);
    rect(r - hw, t + hw, r + hw, b - hw, c, alpha);
  }
}

void Canvas::circle(double x, double y, double r, Color c, double alpha) {
  ring(x, y, 0, r, c, alpha);
}

void Canvas::ring(double x, double y, double r_inner, double r_outer, Color c, double alpha) {
  if (discarding_ || !(r_outer > 0)) return;
  EllipseCmd e = ellipse_px(target().apply({x - r_outer, y - r_outer}),
                            target().apply({x + r_outer, y + r_outer}), flat_ ? *flat_ : c, alpha);
  e.inner = r_inner > 0 ? std::min(r_inner / r_outer, 1.0) : 0;
  emit(e);
}

void Canvas::ellipse(double x1, double y1, double x2, double y2, Color c, double alpha) {
  if (discarding_) return;
  emit(ellipse_px(target().apply({x1, y1}), target().apply({x2, y2}), flat_ ? *flat_ : c, alpha));
}

void Canvas::triangle(double x1, double y1, double x2, double y2, double x3, double y3, Color c,
                      double alpha) {
  const Vec2 pts[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  polygon(pts, 3, c, alpha);
}

void Canvas::polygon(const Vec2* pts, int n, Color c, double alpha) {
  if (discarding_ || n < 3 || n > kMaxPolygon) return;
  Vec2 px[kMaxPolygon];
  for (int i = 0; i < n; ++i) px[i] = target().apply(pts[i]);
  emit_polygon(px, n, flat_ ? *flat_ : c, alpha);
}

// --- text ---

void Canvas::text(int font, double x, double y, std::string_view utf8, HAlign h, VAlign v,
                  double xscale, double yscale, double angle, Color c, double alpha) {
  if (discarding_ || font < 0) return;
  const Font& f = fonts_.get(font);
  if (!f.atlas || !(f.density > 0)) return;
  const std::u32string s = utf8_decode(utf8);
  const std::vector<std::u32string_view> lines = split_lines(s);
  const double block = lines.size() * f.line_height;
  const double top = v == VAlign::Top ? 0 : v == VAlign::Middle ? -block / 2 : -block;
  const Affine block_to_units =
      placement(1, 1, 0, 0, {x, y, xscale, yscale, angle}, turned(angle));
  for (size_t i = 0; i < lines.size(); ++i) {
    const double w = f.line_width(lines[i]);
    double pen = h == HAlign::Left ? 0 : h == HAlign::Center ? -w / 2 : -w;
    const double baseline = top + i * f.line_height + f.ascent;
    for (char32_t ch : lines[i]) {
      const Glyph* g = f.glyph(ch);
      if (!g) continue;
      if (g->aw > 0 && g->ah > 0) {
        const Affine texel_to_block{1 / f.density,      0, 0, 1 / f.density, pen + g->off_x,
                                    baseline + g->off_y};
        // The atlas is white coverage, so the text colour as a flat fill is the same picture.
        quad(f.atlas, g->ax, g->ay, g->aw, g->ah, texel_to_block.then(block_to_units), c, alpha,
             true);
      }
      pen += g->advance;
    }
  }
}

double Canvas::text_width(int font, std::string_view utf8) const {
  if (font < 0) return 0;
  const Font& f = fonts_.get(font);
  const std::u32string s = utf8_decode(utf8);
  double w = 0;
  for (std::u32string_view line : split_lines(s)) w = std::max(w, f.line_width(line));
  return w;
}

double Canvas::text_height(int font, std::string_view utf8) const {
  if (font < 0) return 0;
  return static_cast<double>(split_lines(utf8_decode(utf8)).size()) * fonts_.get(font).line_height;
}

// --- off-screen images ---

ImageId Canvas::image_create(double w, double h) {
  const double ppu = std::max(1.0, surface_target_.sx);
  // A size that is no size at all makes a one-texel image.
  if (!(w > 0 && std::isfinite(w))) w = 1 / ppu;
  if (!(h > 0 && std::isfinite(h))) h = 1 / ppu;
  // Rounded up, but not for the rounding noise of w * ppu.
  auto texels = [ppu](double units) {
    return static_cast<int>(std::clamp(std::ceil(units * ppu - 1e-6), 1.0, double(kMaxImageSide)));
  };
  const int tw = texels(w), th = texels(h);
  const ImageId id = next_image_++;
  Image& img = images_[id];
  img.pix = std::make_shared<Pixmap>(tw, th);
  img.w = w;
  img.h = h;
  return id;
}

void Canvas::image_free(ImageId id) {
  if (id == current_image_) target_reset();
  images_.erase(id);
}

double Canvas::image_w(ImageId id) const {
  const auto it = images_.find(id);
  return it == images_.end() ? 0 : it->second.w;
}

double Canvas::image_h(ImageId id) const {
  const auto it = images_.find(id);
  return it == images_.end() ? 0 : it->second.h;
}

void Canvas::target_image(ImageId id) {
  if (discarding_) return;
  const auto it = images_.find(id);
  if (it == images_.end()) return;
  Image& img = it->second;
  ensure_pixels(img);
  const double dx = img.pix->w / img.w, dy = img.pix->h / img.h;
  image_target_ = Target{dx, dy, 0, 0};
  current_image_ = id;
}

void Canvas::clear(Color c, double alpha) {
  if (!discarding_) emit(ClearCmd{c, static_cast<float>(alpha)});
}

void Canvas::image(ImageId id, double x, double y, double xscale, double yscale, double angle,
                   Color blend, double alpha) {
  const auto it = images_.find(id);
  if (discarding_ || it == images_.end()) return;
  Image& img = it->second;
  if (draw_scene(img, x, y, xscale, yscale, angle, blend, alpha)) return;
  ensure_pixels(img);
  const auto c = cut(*img.pix, img.pix->w / img.w, img.pix->h / img.h, 0, 0, img.w, img.h, 0, 0,
                     {x, y, xscale, yscale, angle}, turned(angle));
  if (c) quad(img.pix, c->sx, c->sy, c->sw, c->sh, c->to_units, blend, alpha, false);
}

void Canvas::image_part(ImageId id, double left, double top, double w, double h, double x, double y,
                        double xscale, double yscale, Color blend, double alpha) {
  const auto it = images_.find(id);
  if (discarding_ || it == images_.end()) return;
  Image& img = it->second;
  ensure_pixels(img);
  const auto c = cut(*img.pix, img.pix->w / img.w, img.pix->h / img.h, left, top, w, h, 0, 0,
                     {x, y, xscale, yscale, 0}, {1, 0});
  if (c) quad(img.pix, c->sx, c->sy, c->sw, c->sh, c->to_units, blend, alpha, false);
}

void Canvas::image_stretched(ImageId id, double x, double y, double w, double h, double alpha) {
  const auto it = images_.find(id);
  if (it == images_.end()) return;
  image(id, x, y, w / it->second.w, h / it->second.h, 0, kWhite, alpha);
}

ImageId Canvas::snapshot() {
  if (last_w_ <= 0 || last_h_ <= 0) return 0;
  const ImageId id = next_image_++;
  Image& img = images_[id];
  img.w = last_view_.w > 0 ? last_view_.w : last_w_;
  img.h = last_view_.h > 0 ? last_view_.h : last_h_;
  img.scene = std::make_shared<const DisplayList>(last_shown_);
  img.scene_w = last_w_;
  img.scene_h = last_h_;
  return id;
}

// A snapshot is rendered the first time it is wanted as pixels; its list goes then.
void Canvas::ensure_pixels(Image& img) {
  if (img.pix) return;
  img.pix = std::make_shared<Pixmap>(on_screen(*img.scene, img.scene_w, img.scene_h));
  img.scene.reset();
}

// A snapshot drawn as it was shown (unturned, untinted, opaque, over the whole surface of its
// size) is its list drawn again over a cleared surface: the same pixels as its picture.
bool Canvas::draw_scene(const Image& img, double x, double y, double xscale, double yscale,
                        double angle, Color blend, double alpha) {
  if (!img.scene || current_image_ || flat_ || blend_ != Blend::Normal || angle != 0 ||
      alpha != 1 || !(blend == kWhite) || surface_w_ != img.scene_w || surface_h_ != img.scene_h)
    return false;
  const Vec2 a = surface_target_.apply({x, y});
  const Vec2 b = surface_target_.apply({x + img.w * xscale, y + img.h * yscale});
  constexpr double kPixel = 1e-6;
  if (std::fabs(a.x) > kPixel || std::fabs(a.y) > kPixel || std::fabs(b.x - surface_w_) > kPixel ||
      std::fabs(b.y - surface_h_) > kPixel)
    return false;
  next_as<ClearCmd>() = ClearCmd{kBlack, 1};
  for (const DrawCmd& cmd : *img.scene)
    std::visit([this](const auto& c) { next_as<std::decay_t<decltype(c)>>() = c; }, cmd);
  return true;
}

Pixmap Canvas::render_last_frame() const { return on_screen(last_shown_, last_w_, last_h_); }

}  // namespace eng

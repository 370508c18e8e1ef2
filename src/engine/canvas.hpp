// canvas.hpp -- the drawing interface every object draws through, in stage units. Drawing to
// the surface is recorded as the frame's display list; drawing into an off-screen image is
// rasterized at once, so the image can be drawn from later frames.
#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "engine/display_list.hpp"
#include "engine/font.hpp"
#include "engine/sprite.hpp"
#include "engine/view.hpp"

namespace eng {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

using ImageId = int;  // off-screen image handle; 0 is never a valid image

class Canvas {
 public:
  Canvas(const SpriteBank& sprites, const FontBank& fonts) : sprites_(sprites), fonts_(fonts) {}

  const SpriteBank& sprites() const { return sprites_; }
  const FontBank& fonts() const { return fonts_; }

  // From now on nothing drawn is recorded, painted or rasterized: every drawing call returns
  // at once, while images, their sizes and the text's measures stay as they are (a replay
  // that must run every draw handler, some of which change the game, and show nothing).
  void discard_drawing() { discarding_ = true; }

  // --- frame (the runtime calls these) ---
  void begin_frame(const Rect& view, int surface_w, int surface_h);
  // Ends the frame; its list (the surface as last shown) stays readable until the next
  // end_frame.
  const DisplayList& end_frame();
  // The list being recorded, or between frames the last one ended.
  const DisplayList& frame() const { return in_frame_ ? frame_ : last_shown_; }
  // Within a frame, what is drawn on the surface from now on maps `view` onto the whole
  // surface (a screen laid out in units of its own, over the game's). Set the frame's view
  // back before it ends: a snapshot of the frame takes its size from it.
  void set_view(const Rect& view);
  const Rect& view() const { return view_; }
  int surface_w() const { return surface_w_; }
  int surface_h() const { return surface_h_; }

  // --- state ---
  // While set, every sprite, image, shape and text is drawn as this flat colour (keeping its
  // own alpha): the fever silhouettes.
  void set_flat(std::optional<Color> flat) { flat_ = flat; }
  std::optional<Color> flat() const { return flat_; }
  void set_blend(Blend b) { blend_ = b; }

  // --- sprites (x, y is where the sprite's origin goes; angle in degrees counter-clockwise) ---
  void sprite(int spr, double frame, double x, double y, double xscale = 1, double yscale = 1,
              double angle = 0, Color blend = kWhite, double alpha = 1);
  // The sprite as a flat colour silhouette of its alpha.
  void sprite_flat(int spr, double frame, double x, double y, double xscale, double yscale,
                   double angle, Color color, double alpha);
  // A part of a frame (units from the frame's top-left), drawn with its top-left at (x, y).
  void sprite_part(int spr, double frame, double left, double top, double w, double h, double x,
                   double y, double xscale = 1, double yscale = 1, Color blend = kWhite,
                   double alpha = 1);

  // A raw pixmap at `density` texels per unit, its origin (ox, oy) in units from its top-left
  // (particle shapes and other runtime-made images).
  void pixmap(const PixmapPtr& p, double density, double ox, double oy, double x, double y,
              double xscale = 1, double yscale = 1, double angle = 0, Color tint = kWhite,
              double alpha = 1);

  // --- shapes ---
  void line(double x1, double y1, double x2, double y2, double width, Color c, double alpha = 1);
  void rect(double x1, double y1, double x2, double y2, Color c, double alpha = 1);
  void rect_outline(double x1, double y1, double x2, double y2, double width, Color c,
                    double alpha = 1);
  void circle(double x, double y, double r, Color c, double alpha = 1);
  void ring(double x, double y, double r_inner, double r_outer, Color c, double alpha = 1);
  void ellipse(double x1, double y1, double x2, double y2, Color c, double alpha = 1);
  void triangle(double x1, double y1, double x2, double y2, double x3, double y3, Color c,
                double alpha = 1);
  // A filled convex polygon of up to 8 points.
  void polygon(const Vec2* pts, int n, Color c, double alpha = 1);

  // --- text ('\n' breaks lines) ---
  void text(int font, double x, double y, std::string_view utf8, HAlign h = HAlign::Left,
            VAlign v = VAlign::Top, double xscale = 1, double yscale = 1, double angle = 0,
            Color c = kBlack, double alpha = 1);
  double text_width(int font, std::string_view utf8) const;
  double text_height(int font, std::string_view utf8) const;

  // --- off-screen images (sizes in units; texel density follows the surface) ---
  ImageId image_create(double w, double h);
  void image_free(ImageId id);
  bool image_exists(ImageId id) const { return images_.count(id) != 0; }
  double image_w(ImageId id) const;
  double image_h(ImageId id) const;
  // Draw into an image instead of the surface, in the image's own units (0,0 top-left).
  void target_image(ImageId id);
  void target_reset() { current_image_ = 0; }
  void clear(Color c, double alpha = 1);  // the current target
  void image(ImageId id, double x, double y, double xscale = 1, double yscale = 1,
             double angle = 0, Color blend = kWhite, double alpha = 1);
  void image_part(ImageId id, double left, double top, double w, double h, double x, double y,
                  double xscale = 1, double yscale = 1, Color blend = kWhite, double alpha = 1);
  void image_stretched(ImageId id, double x, double y, double w, double h, double alpha = 1);
  // A copy of the surface as it was last shown (the previous frame), as a new image whose
  // size in units is the view's size at that frame. It keeps that frame's list rather than
  // its pixels: drawn over the whole surface at its size (a frozen scene) the list is drawn
  // again, which takes no memory of its own and no rendering now; any other use renders it
  // to pixels once.
  ImageId snapshot();
  // The surface as last shown, rendered to pixels (for screenshots).
  Pixmap render_last_frame() const;

 public:
  // Where a picture goes: the point its origin lands on, its scale (negative mirrors) and its
  // turn in degrees counter-clockwise on screen.
  struct Pose {
    double x, y, xscale, yscale, angle;
  };

 private:
  struct Image {
    PixmapPtr pix;        // none for a snapshot not yet rendered
    double w = 0, h = 0;  // units
    std::shared_ptr<const DisplayList> scene;  // a snapshot's list, on a surface this size:
    int scene_w = 0, scene_h = 0;
  };
  void ensure_pixels(Image& img);
  bool draw_scene(const Image& img, double x, double y, double xscale, double yscale, double angle,
                  Color blend, double alpha);
  // Stage or image units to target pixels: a scale and a shift, for targets are never turned.
  // Written out, since every picture drawn goes through it.
  struct Target {
    double sx = 1, sy = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {sx * p.x + tx, sy * p.y + ty}; }
    Affine after(const Affine& m) const {
      return {sx * m.a, sy * m.b, sx * m.c, sy * m.d, sx * m.tx + tx, sy * m.ty + ty};
    }
  };
  template <class Cmd>
  Cmd& next_as();
  template <class Cmd>
  Cmd& replace_as(DrawCmd& slot);
  template <class Cmd>
  void emit(Cmd cmd);
  void draw_into_image(DrawCmd cmd);
  void emit_polygon(const Vec2* px, int n, Color c, double alpha);
  void quad(const PixmapPtr& src, int sx, int sy, int sw, int sh, const Affine& texel_to_units,
            Color tint, double alpha, bool flat);
  void push_quad(const PixmapPtr& src, int sx, int sy, int sw, int sh,
                 const Affine& texel_to_units, Color tint, double alpha, bool flat);
  QuadCmd* quick_quad(const PixmapPtr& src);
  QuadCmd& next_quad(const PixmapPtr& src);
  QuadCmd& next_quad_moved(const PixmapPtr& src);
  void park(PixmapPtr&& p);
  struct Extent {
    int w, h;  // texels
  };
  const Extent* extent(int spr);
  void add_extents();
  void fill_quad(QuadCmd& q, int sx, int sy, int sw, int sh, const Affine& texel_to_units,
                 Color tint, double alpha, bool flat);
  bool quick_whole(int spr, double frame, const Pose& pose, Color tint, double alpha, bool flat);
  void draw_whole(int spr, double frame, double x, double y, double xscale, double yscale,
                  double angle, Color tint, double alpha, bool flat);
  void draw_frame_part(const Sprite& s, double frame, double sx, double sy, double sw, double sh,
                       const Pose& pose, Color blend, double alpha);
  // Cosine and sine of a turn in degrees (recent ones are kept).
  Vec2 turned(double degrees);
  static size_t turn_slot(double degrees);
  const Target& target() const { return current_image_ ? image_target_ : surface_target_; }

  const SpriteBank& sprites_;
  const FontBank& fonts_;
  DisplayList frame_;       // recorded over the frame before last, whose commands are spare
  DisplayList last_shown_;
  size_t ahead_ = 0;        // how far on in the spare commands the last pointer was found
  std::array<PixmapPtr, 2> parked_;  // pointers put aside for later quads
  bool in_frame_ = false;
  Rect last_view_{};
  Rect view_{};
  int surface_w_ = 0, surface_h_ = 0;
  int last_w_ = 0, last_h_ = 0;
  Target surface_target_;
  Target image_target_;
  ImageId current_image_ = 0;
  std::vector<Extent> extents_;  // by sprite id
  std::unordered_map<ImageId, Image> images_;
  ImageId next_image_ = 1;
  std::optional<Color> flat_;
  Blend blend_ = Blend::Normal;
  bool discarding_ = false;
  static constexpr size_t kTurnSlots = 64;  // the slot is the top 6 bits of a hash
  std::array<double, kTurnSlots> turn_degrees_{};  // 0 turns by {1, 0}: a valid entry
  std::array<Vec2, kTurnSlots> turn_cs_ = [] {
    std::array<Vec2, kTurnSlots> cs;
    cs.fill({1, 0});
    return cs;
  }();
};

}  // namespace eng

// gl_renderer.hpp -- replays a frame's display list with OpenGL ES 2 (the desktop window's
// context; WebGL in the browser): premultiplied alpha, the four blend modes, one texture per
// source pixmap kept while it is drawn. Owns its shader program, buffers and textures, all in
// the GL context that was current when it was made.
#pragma once
#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/display_list.hpp"
#include "platform/gl/mesh.hpp"

namespace platform {

// A rectangle of the framebuffer in pixels, y down from its top edge.
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
};

class GlRenderer {
 public:
  // Needs a current GLES2 context; usable() tells whether its shaders could be built.
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool usable() const { return program_ != 0; }

  // Draws the list, made for a surface of w x h pixels, over opaque black into `box` of the
  // bound framebuffer (fb_h pixels tall), scaled to fit it; the rest of the framebuffer is
  // cleared to `bars`. `over` (made for the same surface), if given, is drawn on top: what a
  // platform shows over the game's picture without it being part of the game's frame.
  void draw(const eng::DisplayList& list, int w, int h, PixelBox box, int fb_w, int fb_h,
            eng::Color bars, const eng::DisplayList* over = nullptr);
  // The same within a bound on the pictures sent to the graphics card: once uploads have taken
  // `upload_ms` in this call, the list's other new or changed pictures wait, and nothing is
  // drawn (the framebuffer keeps its last picture), for at most kMaxWaits calls in a row; then
  // it is drawn whatever it takes. Returns whether the list was drawn.
  static constexpr int kMaxWaits = 2;
  bool draw_within(double upload_ms, const eng::DisplayList& list, int w, int h, PixelBox box,
                   int fb_w, int fb_h, eng::Color bars, const eng::DisplayList* over = nullptr);

 private:
  struct Entry {
    std::weak_ptr<eng::Pixmap> pix;  // expired: the pixmap is gone, its address may be reused
    int w = 0, h = 0, channels = 4;
    GLuint texture = 0;
    std::uint64_t version = 0;  // of the pixmap when last uploaded
    std::uint64_t last_used = 0;
    // Whether the texture is of this pixmap (some version of it), not of one gone before it at
    // the same address or of another size.
    bool holds(const eng::Pixmap& p) const;
  };
  // A run of the mesh's indices drawn with one texture and blend.
  struct Batch {
    GLuint texture;
    eng::Blend blend;
    std::size_t first, count;
  };

  // The pixmap's texture, uploaded if stale; 0 if it cannot be made.
  GLuint texture_for(const eng::PixmapPtr& p);
  // Whether the pixmap's texture is missing or older than the pixmap.
  bool stale(const eng::Pixmap& p) const;
  // The whole pixmap with a one-texel transparent border, as the texture's format has it
  // (RGBA, or luminance-alpha for a coverage map), in scratch_.
  void bordered(const eng::Pixmap& p);
  // Ends the batch being gathered; the next triangles go with this texture and blend.
  void use(GLuint texture, eng::Blend blend, std::size_t at);
  // Draws every batch gathered and empties the mesh.
  void submit();
  // Adds the list's commands to the batches (submitting them as the index range fills).
  void replay(const eng::DisplayList& list);
  void clear(const eng::ClearCmd& c);
  void evict();

  GLuint program_ = 0;
  GLint scale_loc_ = -1;
  GLuint vbo_ = 0, ibo_ = 0;
  GLuint white_ = 0;  // the texture of untextured shapes
  GLint max_texture_ = 0;
  PixelBox box_;
  int fb_h_ = 0;

  Mesh mesh_;
  std::vector<Batch> batches_;
  std::unordered_map<const eng::Pixmap*, Entry> textures_;
  std::vector<std::uint8_t> scratch_;
  std::uint64_t frame_ = 0;
  int waits_ = 0;  // calls of draw_within in a row that drew nothing
  // The texture and blend the context has, so that batches set only what changes; 0 and -1
  // for not known.
  GLuint bound_ = 0;
  int blend_ = -1;
};

}  // namespace platform

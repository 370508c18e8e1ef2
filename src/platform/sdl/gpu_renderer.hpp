// gpu_renderer.hpp -- replays a frame's display list with the window's SDL renderer into a
// texture of the surface size, giving the software rasterizer's picture at a fraction of the cost.
// Owns that texture and one texture per source pixmap.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/display_list.hpp"

namespace platform {

class GpuRenderer {
 public:
  explicit GpuRenderer(SDL_Renderer* renderer);
  ~GpuRenderer();
  GpuRenderer(const GpuRenderer&) = delete;
  GpuRenderer& operator=(const GpuRenderer&) = delete;

  // Whether this renderer can draw at all: it needs render targets and premultiplied blending.
  bool usable() const { return usable_; }

  // Draws the list over opaque black into a w x h texture and returns it (owned here, valid
  // until the next call); nullptr when the texture cannot be made.
  SDL_Texture* draw(const eng::DisplayList& list, int w, int h);

  // Drops every texture: after the device is lost their contents are gone.
  void forget_textures();

 private:
  struct Slot {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;  // of the pixmap when last uploaded
  };
  struct Entry {
    std::weak_ptr<eng::Pixmap> pix;  // expired: the pixmap is gone, its address may be reused
    int w = 0, h = 0;
    Slot colour;
    Slot silhouette;  // white at the texel's alpha, made on first flat use
    std::uint64_t last_used = 0;
  };

  // The pixmap's texture (or its silhouette), uploaded if stale; nullptr if it cannot be made.
  SDL_Texture* texture_for(const eng::PixmapPtr& p, bool flat);
  static void destroy(Entry& e);
  void quad(const eng::QuadCmd& q);
  void poly(const eng::PolyCmd& c);
  void ellipse(const eng::EllipseCmd& e);
  void clear(const eng::ClearCmd& c);
  // Starts a batch of triangles drawn with this texture and blend, flushing the one before
  // when they differ.
  void use(SDL_Texture* texture, eng::Blend blend);
  void flush();
  int vertex(float x, float y, SDL_Color c, float u = 0, float v = 0);
  void triangle(int a, int b, int c);
  void evict();

  SDL_Renderer* renderer_;
  bool usable_ = false;
  SDL_BlendMode normal_{}, add_{};
  SDL_Texture* target_ = nullptr;
  int target_w_ = 0, target_h_ = 0;
  std::unordered_map<const eng::Pixmap*, Entry> textures_;
  std::uint64_t frame_ = 0;

  // The batch being gathered.
  SDL_Texture* batch_texture_ = nullptr;
  eng::Blend batch_blend_ = eng::Blend::Normal;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<std::uint8_t> upload_;  // scratch for padded texture uploads
};

}  // namespace platform

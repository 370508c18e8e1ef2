#include "platform/sdl/gpu_renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

namespace platform {

namespace {

using eng::Blend;
using eng::Vec2;

// A texture unused for this many frames is dropped; one drawn again is simply uploaded again.
constexpr std::uint64_t kKeepFrames = 60;

float unit(float a) { return a >= 0 ? std::min(a, 1.0f) : 0.0f; }  // NaN reads as 0
Uint8 byte(double f) { return static_cast<Uint8>(std::clamp(f, 0.0, 1.0) * 255 + 0.5); }
Uint8 mul(unsigned x, unsigned f) { return static_cast<Uint8>((x * f + 127) / 255); }

// Vertex colours are premultiplied like the pixmaps.
SDL_Color premultiplied(eng::Color c, Uint8 a) {
  return {mul(c.r, a), mul(c.g, a), mul(c.b, a), a};
}
SDL_Color faded(SDL_Color c, double f) {
  const Uint8 k = byte(f);
  return {mul(c.r, k), mul(c.g, k), mul(c.b, k), mul(c.a, k)};
}

bool well_formed(const eng::Pixmap& p) {
  return p.w > 0 && p.h > 0 && p.px.size() == static_cast<size_t>(p.w) * p.h * 4;
}

double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

}  // namespace

GpuRenderer::GpuRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  normal_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                       SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                       SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  add_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
  // The software renderer, for one, has render targets but no custom blend modes.
  usable_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
            (info.flags & SDL_RENDERER_TARGETTEXTURE) &&
            SDL_SetRenderDrawBlendMode(renderer_, normal_) == 0 &&
            SDL_SetRenderDrawBlendMode(renderer_, add_) == 0;
}

GpuRenderer::~GpuRenderer() {
  forget_textures();
  if (target_) SDL_DestroyTexture(target_);
}

void GpuRenderer::forget_textures() {
  for (auto& kv : textures_) destroy(kv.second);
  textures_.clear();
}

SDL_Texture* GpuRenderer::draw(const eng::DisplayList& list, int w, int h) {
  if (!usable_ || w <= 0 || h <= 0) return nullptr;
  if (!target_ || target_w_ != w || target_h_ != h) {
    if (target_) SDL_DestroyTexture(target_);
    target_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    target_w_ = w;
    target_h_ = h;
    if (!target_) return nullptr;
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
  }
  ++frame_;
  SDL_SetRenderTarget(renderer_, target_);
  // The surface is a screen: it starts opaque black under whatever the frame drew.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  for (const eng::DrawCmd& cmd : list) {
    std::visit(
        [this](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, eng::QuadCmd>) quad(c);
          if constexpr (std::is_same_v<T, eng::PolyCmd>) poly(c);
          if constexpr (std::is_same_v<T, eng::EllipseCmd>) ellipse(c);
          if constexpr (std::is_same_v<T, eng::ClearCmd>) clear(c);
        },
        cmd);
  }
  flush();
  SDL_SetRenderTarget(renderer_, nullptr);
  evict();
  return target_;
}

// --- textures ---

// Textures carry a one-texel transparent border, so that bilinear sampling fades a picture out
// over half a texel past its edge, as the software sampler does.
SDL_Texture* GpuRenderer::texture_for(const eng::PixmapPtr& p, bool flat) {
  if (!p || !well_formed(*p)) return nullptr;
  Entry& e = textures_[p.get()];
  if (e.pix.expired() || e.w != p->w || e.h != p->h) {
    destroy(e);
    e = Entry{p, p->w, p->h, {}, {}, 0};
  }
  e.last_used = frame_;
  Slot& s = flat ? e.silhouette : e.colour;
  if (s.texture && s.version == p->version) return s.texture;

  const int pw = p->w + 2, ph = p->h + 2;
  if (!s.texture) {
    s.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pw, ph);
    if (!s.texture) return nullptr;  // too large for the device: not drawn
    SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeLinear);
  }
  upload_.assign(static_cast<size_t>(pw) * ph * 4, 0);
  for (int y = 0; y < p->h; ++y) {
    const std::uint8_t* from = p->at(0, y);
    std::uint8_t* to = upload_.data() + (static_cast<size_t>(y + 1) * pw + 1) * 4;
    if (!flat) {
      std::memcpy(to, from, static_cast<size_t>(p->w) * 4);
      continue;
    }
    for (int x = 0; x < p->w; ++x, from += 4, to += 4) to[0] = to[1] = to[2] = to[3] = from[3];
  }
  SDL_UpdateTexture(s.texture, nullptr, upload_.data(), pw * 4);
  s.version = p->version;
  return s.texture;
}

void GpuRenderer::destroy(Entry& e) {
  for (Slot* s : {&e.colour, &e.silhouette}) {
    if (s->texture) SDL_DestroyTexture(s->texture);
    s->texture = nullptr;
  }
}

void GpuRenderer::evict() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    Entry& e = it->second;
    if (!e.pix.expired() && e.last_used + kKeepFrames >= frame_) {
      ++it;
      continue;
    }
    destroy(e);
    it = textures_.erase(it);
  }
}

// --- batches ---

void GpuRenderer::use(SDL_Texture* texture, Blend blend) {
  if (texture == batch_texture_ && blend == batch_blend_) return;
  flush();
  batch_texture_ = texture;
  batch_blend_ = blend;
}

void GpuRenderer::flush() {
  if (!indices_.empty()) {
    const SDL_BlendMode mode = batch_blend_ == Blend::Add ? add_ : normal_;
    if (batch_texture_) {
      SDL_SetTextureBlendMode(batch_texture_, mode);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    SDL_RenderGeometry(renderer_, batch_texture_, vertices_.data(),
                       static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  }
  vertices_.clear();
  indices_.clear();
}

int GpuRenderer::vertex(float x, float y, SDL_Color c, float u, float v) {
  vertices_.push_back({{x, y}, c, {u, v}});
  return static_cast<int>(vertices_.size()) - 1;
}

void GpuRenderer::triangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }

// --- commands ---

// Mask and Erase only shape off-screen images, which the canvas draws in software: on the
// surface they never appear, and are ignored if they do.
void GpuRenderer::quad(const eng::QuadCmd& q) {
  const eng::Affine& m = q.m;
  const Uint8 a = byte(unit(q.alpha));
  if ((q.blend != Blend::Normal && q.blend != Blend::Add) || a == 0 || q.sw <= 0 || q.sh <= 0 ||
      !std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty) || m.a * m.d - m.b * m.c == 0)
    return;
  SDL_Texture* t = texture_for(q.src, q.flat);
  if (!t) return;
  use(t, q.blend);
  // Tint and alpha multiply the texel; a silhouette is white, so the tint becomes its colour.
  const SDL_Color c = premultiplied(q.tint, a);
  const float pw = static_cast<float>(q.src->w + 2), ph = static_cast<float>(q.src->h + 2);
  int corner[4];
  const std::array<Vec2, 4> texel{Vec2{-0.5, -0.5}, Vec2{q.sw + 0.5, -0.5},
                                  Vec2{q.sw + 0.5, q.sh + 0.5}, Vec2{-0.5, q.sh + 0.5}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = m.apply(texel[i]);
    corner[i] = vertex(static_cast<float>(p.x), static_cast<float>(p.y), c,
                       static_cast<float>((q.sx + 1 + texel[i].x) / pw),
                       static_cast<float>((q.sy + 1 + texel[i].y) / ph));
  }
  triangle(corner[0], corner[1], corner[2]);
  triangle(corner[0], corner[2], corner[3]);
}

// Shapes are anti-aliased with a one-pixel strip along the outline in which coverage falls
// from full to nothing; a shape thinner than that pixel is drawn as faint as it is thin.
void GpuRenderer::poly(const eng::PolyCmd& c) {
  const Uint8 a = byte(unit(c.alpha));
  if ((c.blend != Blend::Normal && c.blend != Blend::Add) || a == 0) return;
  std::array<Vec2, 8> p;
  int n = 0;
  for (int i = 0; i < std::clamp(c.n, 0, static_cast<int>(c.p.size())); ++i) {
    if (!std::isfinite(c.p[i].x + c.p[i].y)) return;
    if (n > 0 && c.p[i].x == p[n - 1].x && c.p[i].y == p[n - 1].y) continue;
    p[n++] = c.p[i];
  }
  if (n > 1 && p[0].x == p[n - 1].x && p[0].y == p[n - 1].y) --n;
  if (n < 3) return;
  double area = 0;
  for (int i = 0; i < n; ++i) area += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
  if (!(std::abs(area) > 1e-9)) return;
  const double side = area > 0 ? 1 : -1;

  // Outward normals of the edges, and the polygon's width: its least extent across an edge.
  std::array<Vec2, 8> normal;
  double width = INFINITY;
  for (int i = 0; i < n; ++i) {
    const Vec2 d{p[(i + 1) % n].x - p[i].x, p[(i + 1) % n].y - p[i].y};
    const double len = std::hypot(d.x, d.y);
    normal[i] = {side * d.y / len, -side * d.x / len};
    double across = 0;
    for (int j = 0; j < n; ++j)
      across = std::max(across, -dot({p[j].x - p[i].x, p[j].y - p[i].y}, normal[i]));
    width = std::min(width, across);
  }
  const double inset = std::min(0.5, width / 2);
  const SDL_Color full = faded(premultiplied(c.color, a), std::min(1.0, width));
  const SDL_Color none{0, 0, 0, 0};

  use(nullptr, c.blend);
  int inner[8], outer[8];
  for (int i = 0; i < n; ++i) {
    // The corner moves along the bisector, far enough to move both edges by the offset
    // (limited at sharp corners).
    const Vec2 n0 = normal[(i + n - 1) % n], n1 = normal[i];
    const double k = 1 / std::max(1 + dot(n0, n1), 0.125);
    const Vec2 miter{(n0.x + n1.x) * k, (n0.y + n1.y) * k};
    inner[i] = vertex(static_cast<float>(p[i].x - inset * miter.x),
                      static_cast<float>(p[i].y - inset * miter.y), full);
    outer[i] = vertex(static_cast<float>(p[i].x + 0.5 * miter.x),
                      static_cast<float>(p[i].y + 0.5 * miter.y), none);
  }
  for (int i = 1; i + 1 < n; ++i) triangle(inner[0], inner[i], inner[i + 1]);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    triangle(inner[i], inner[j], outer[j]);
    triangle(inner[i], outer[j], outer[i]);
  }
}

void GpuRenderer::ellipse(const eng::EllipseCmd& e) {
  const Uint8 a = byte(unit(e.alpha));
  const double k = std::isfinite(e.inner) ? std::clamp(e.inner, 0.0, 1.0) : 0.0;
  if ((e.blend != Blend::Normal && e.blend != Blend::Add) || a == 0 || !(e.rx > 0) ||
      !(e.ry > 0) || k >= 1 || !std::isfinite(e.c.x + e.c.y + e.rx + e.ry))
    return;
  // Rings of radii (x, y) out from the centre, with the coverage at each; a filled ellipse
  // starts at its centre.
  struct Ring {
    double rx, ry, cover;
  };
  const double thick = (k > 0 ? 1 - k : 2) * std::min(e.rx, e.ry);
  const double in = std::min(0.5, thick / 2), cover = std::min(1.0, thick);
  std::array<Ring, 4> rings;
  int count = 0;
  if (k > 0) {
    rings[count++] = {std::max(0.0, k * e.rx - 0.5), std::max(0.0, k * e.ry - 0.5), 0};
    rings[count++] = {k * e.rx + in, k * e.ry + in, cover};
  } else {
    rings[count++] = {0, 0, cover};
  }
  rings[count++] = {e.rx - in, e.ry - in, cover};
  rings[count++] = {e.rx + 0.5, e.ry + 0.5, 0};

  // Enough segments that a chord strays at most 1/32 pixel from the curve: a coarser outline
  // shows as a faint polygon along the anti-aliased edge of a large disc.
  const double r = std::max(e.rx, e.ry) + 0.5;
  const double step = std::acos(std::max(-1.0, 1 - 1 / (32 * r)));
  const int segments = std::clamp(static_cast<int>(std::ceil(std::numbers::pi / step)), 8, 2048);
  const SDL_Color full = premultiplied(e.color, a);

  use(nullptr, e.blend);
  const int first = static_cast<int>(vertices_.size());
  for (int s = 0; s <= segments; ++s) {
    const double t = 2 * std::numbers::pi * s / segments, cx = std::cos(t), sy = std::sin(t);
    for (int i = 0; i < count; ++i)
      vertex(static_cast<float>(e.c.x + rings[i].rx * cx),
             static_cast<float>(e.c.y + rings[i].ry * sy), faded(full, rings[i].cover));
  }
  for (int s = 0; s < segments; ++s) {
    const int here = first + s * count, next = here + count;
    for (int i = 0; i + 1 < count; ++i) {
      triangle(here + i, next + i, next + i + 1);
      triangle(here + i, next + i + 1, here + i + 1);
    }
  }
}

void GpuRenderer::clear(const eng::ClearCmd& c) {
  flush();
  const SDL_Color p = premultiplied(c.color, byte(unit(c.alpha)));
  SDL_SetRenderDrawColor(renderer_, p.r, p.g, p.b, p.a);
  SDL_RenderClear(renderer_);
}

}  // namespace platform

#include "platform/gl/mesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

using eng::Vec2;

float unit(float a) { return a >= 0 ? std::min(a, 1.0f) : 0.0f; }  // NaN reads as 0
std::uint8_t byte(double f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0, 1.0) * 255 + 0.5); }
std::uint8_t mul(unsigned x, unsigned f) { return static_cast<std::uint8_t>((x * f + 127) / 255); }

double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }


}  // namespace

std::uint16_t Mesh::vertex(double x, double y, Rgba c, double u, double v, bool flat) {
  vertices_.push_back({static_cast<float>(x), static_cast<float>(y), {c.r, c.g, c.b, c.a},
                       static_cast<float>(u), static_cast<float>(v), flat ? 1.0f : 0.0f});
  return static_cast<std::uint16_t>(vertices_.size() - 1);
}

void Mesh::triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  indices_.insert(indices_.end(), {a, b, c});
}

bool Mesh::quad(const eng::QuadCmd& q) {
  const eng::Affine& m = q.m;
  const std::uint8_t a = byte(unit(q.alpha));
  if ((a == 0 && q.blend != eng::Blend::Mask) || q.sw <= 0 || q.sh <= 0 || !q.src ||
      !q.src->well_formed() || !std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty) ||
      m.a * m.d - m.b * m.c == 0)
    return false;
  // Tint and alpha multiply the texel (premultiplied like the pixmaps); a silhouette's texel
  // is white at its alpha, so the tint becomes its colour.
  const Rgba c{mul(q.tint.r, a), mul(q.tint.g, a), mul(q.tint.b, a), a};
  const double pw = q.src->w + 2, ph = q.src->h + 2;
  // The quad reaches half a texel past the picture's edge, over the transparent border, so
  // that bilinear sampling fades it out there as the software sampler does.
  const std::array<Vec2, 4> texel{Vec2{-0.5, -0.5}, Vec2{q.sw + 0.5, -0.5},
                                  Vec2{q.sw + 0.5, q.sh + 0.5}, Vec2{-0.5, q.sh + 0.5}};
  std::uint16_t corner[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = m.apply(texel[i]);
    corner[i] = vertex(p.x, p.y, c, (q.sx + 1 + texel[i].x) / pw, (q.sy + 1 + texel[i].y) / ph,
                       q.flat);
  }
  triangle(corner[0], corner[1], corner[2]);
  triangle(corner[0], corner[2], corner[3]);
  return true;
}

// A shape thinner than the one-pixel strip is drawn as faint as it is thin.
bool Mesh::poly(const eng::PolyCmd& c) {
  const std::uint8_t a = byte(unit(c.alpha));
  if (a == 0 && c.blend != eng::Blend::Mask) return false;
  std::array<Vec2, 8> p;
  int n = 0;
  for (int i = 0; i < std::clamp(c.n, 0, static_cast<int>(c.p.size())); ++i) {
    if (!std::isfinite(c.p[i].x + c.p[i].y)) return false;
    if (n > 0 && c.p[i].x == p[n - 1].x && c.p[i].y == p[n - 1].y) continue;
    p[n++] = c.p[i];
  }
  if (n > 1 && p[0].x == p[n - 1].x && p[0].y == p[n - 1].y) --n;
  if (n < 3) return false;
  double area = 0;
  for (int i = 0; i < n; ++i) area += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
  if (!(std::abs(area) > 1e-9)) return false;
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
  const std::uint8_t k = byte(std::min(1.0, width));
  const Rgba full{mul(mul(c.color.r, a), k), mul(mul(c.color.g, a), k), mul(mul(c.color.b, a), k),
                  mul(a, k)};
  const Rgba none{0, 0, 0, 0};

  std::uint16_t inner[8], outer[8];
  for (int i = 0; i < n; ++i) {
    // The corner moves along the bisector, far enough to move both edges by the offset
    // (limited at sharp corners).
    const Vec2 n0 = normal[(i + n - 1) % n], n1 = normal[i];
    const double f = 1 / std::max(1 + dot(n0, n1), 0.125);
    const Vec2 miter{(n0.x + n1.x) * f, (n0.y + n1.y) * f};
    inner[i] = vertex(p[i].x - inset * miter.x, p[i].y - inset * miter.y, full);
    outer[i] = vertex(p[i].x + 0.5 * miter.x, p[i].y + 0.5 * miter.y, none);
  }
  for (int i = 1; i + 1 < n; ++i) triangle(inner[0], inner[i], inner[i + 1]);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    triangle(inner[i], inner[j], outer[j]);
    triangle(inner[i], outer[j], outer[i]);
  }
  return true;
}

bool Mesh::ellipse(const eng::EllipseCmd& e) {
  const std::uint8_t a = byte(unit(e.alpha));
  const double k = std::isfinite(e.inner) ? std::clamp(e.inner, 0.0, 1.0) : 0.0;
  if ((a == 0 && e.blend != eng::Blend::Mask) || !(e.rx > 0) || !(e.ry > 0) || k >= 1 ||
      !std::isfinite(e.c.x + e.c.y + e.rx + e.ry))
    return false;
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
  std::array<Rgba, 4> shade;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t f = byte(rings[i].cover);
    shade[i] = {mul(mul(e.color.r, a), f), mul(mul(e.color.g, a), f), mul(mul(e.color.b, a), f),
                mul(a, f)};
  }

  const auto first = static_cast<std::uint16_t>(vertices_.size());
  for (int s = 0; s <= segments; ++s) {
    const double t = 2 * std::numbers::pi * s / segments, cx = std::cos(t), sy = std::sin(t);
    for (int i = 0; i < count; ++i)
      vertex(e.c.x + rings[i].rx * cx, e.c.y + rings[i].ry * sy, shade[i]);
  }
  for (int s = 0; s < segments; ++s) {
    const int here = first + s * count, next = here + count;
    for (int i = 0; i + 1 < count; ++i) {
      triangle(static_cast<std::uint16_t>(here + i), static_cast<std::uint16_t>(next + i),
               static_cast<std::uint16_t>(next + i + 1));
      triangle(static_cast<std::uint16_t>(here + i), static_cast<std::uint16_t>(next + i + 1),
               static_cast<std::uint16_t>(here + i + 1));
    }
  }
  return true;
}

}  // namespace platform

// mesh.hpp -- the display list's commands as triangles for a graphics card, with no graphics
// API in sight: quads with texel coordinates into their pixmap, polygons and ellipses
// anti-aliased by a one-pixel strip along the outline in which coverage fades to nothing.
// Owns the vertex and index arrays of the triangles gathered since the last clear().
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/display_list.hpp"

namespace platform {

// One vertex: surface pixels, a premultiplied colour, texel coordinates (0..1 across the
// pixmap and the one-texel transparent border its texture carries), and whether the texel
// counts only by its alpha (a silhouette).
struct MeshVertex {
  float x, y;
  std::uint8_t rgba[4];
  float u, v;
  float flat;
};

class Mesh {
 public:
  // The most vertices one command can add (a large ellipse): a caller that must keep the
  // count under a limit starts a new mesh when fewer than this are left.
  static constexpr std::size_t kMaxCommandVertices = 4 * 2049;

  void clear() {
    vertices_.clear();
    indices_.clear();
  }
  // Each adds the command's triangles and returns whether it adds any (a command that draws
  // nothing, or is malformed, adds none). The quad's texels are those of `q.src`, whose
  // texture must carry a one-texel transparent border.
  bool quad(const eng::QuadCmd& q);
  bool poly(const eng::PolyCmd& c);
  bool ellipse(const eng::EllipseCmd& e);

  // Drops what was added after the mesh had this many vertices and indices.
  void truncate(std::size_t vertices, std::size_t indices) {
    vertices_.resize(vertices);
    indices_.resize(indices);
  }

  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint16_t>& indices() const { return indices_; }

 private:
  struct Rgba {
    std::uint8_t r, g, b, a;
  };
  std::uint16_t vertex(double x, double y, Rgba c, double u = 0, double v = 0, bool flat = false);
  void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c);

  std::vector<MeshVertex> vertices_;
  std::vector<std::uint16_t> indices_;
};

}  // namespace platform

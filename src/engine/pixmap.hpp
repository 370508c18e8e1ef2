// pixmap.hpp -- an RGBA8 pixel buffer with premultiplied alpha: sprite frames, off-screen
// images, the drawing surface and screenshots are all pixmaps. A coverage map (a font's atlas)
// keeps one byte a texel: white at that alpha.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Pixmap {
  int w = 0, h = 0;
  // Bytes a pixel: 4 (r, g, b, a, colour premultiplied by alpha), or 1 in a coverage map
  // (the alpha; the colour is white).
  int channels = 4;
  // Row-major, `channels` bytes a pixel.
  std::vector<std::uint8_t> px;
  // Bumped by every change, so a renderer can tell when its copy is stale.
  std::uint64_t version = 0;
  // When changed_version is version, the change that made it touched only the rows from
  // changed_top up to changed_bottom (a renderer holding the version before may copy just
  // those); otherwise any row may have changed.
  std::uint64_t changed_version = ~std::uint64_t{0};
  int changed_top = 0, changed_bottom = 0;

  Pixmap() = default;
  Pixmap(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0) {}
  // A clear coverage map.
  static Pixmap coverage(int width, int height);
  std::uint8_t* at(int x, int y) { return px.data() + (static_cast<size_t>(y) * w + x) * channels; }
  const std::uint8_t* at(int x, int y) const {
    return px.data() + (static_cast<size_t>(y) * w + x) * channels;
  }
  // Whether it has pixels and holds all of them (and one or four bytes a pixel).
  bool well_formed() const;
  // The same picture four bytes a pixel.
  Pixmap rgba() const;
  // Sets every pixel; a coverage map takes the alpha only.
  void clear(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  // Whether every texel is white at its own alpha (r = g = b = a): tinted, such a picture is
  // its alpha in the tint's colour. Worked out once per version. Always so for coverage.
  bool white() const;
  // The smallest rectangle holding every texel that is not all zero (clear): what drawing the
  // pixmap can change. Empty (w or h 0) for a clear pixmap. Worked out once per version.
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  Rect content() const;

 private:
  mutable std::uint64_t white_version_ = ~std::uint64_t{0};
  mutable bool white_ = false;
  mutable std::uint64_t content_version_ = ~std::uint64_t{0};
  mutable Rect content_;
};

using PixmapPtr = std::shared_ptr<Pixmap>;

// A pixmap kept compact: runs of one pixel, of clear pixels and of pixels as on the row above,
// and the rest as small steps from the pixel on the left, opaque colours or as they are.
// Painted art packs to a fourteenth of its size or so; unpacking costs little more than copying
// the pixels.
struct PackedPixmap {
  int w = 0, h = 0;
  std::vector<std::uint8_t> bytes;
};
PackedPixmap pack(const Pixmap& p);
// The pixmap packed (version 0, four bytes a pixel). A garbled packing unpacks to clear pixels
// where it fails.
Pixmap unpack(const PackedPixmap& packed);

// The pixmap as the bytes of a PNG file (alpha un-premultiplied); empty if it cannot be made.
std::string encode_png(const Pixmap& p);
// Writes the pixmap as a PNG file (alpha un-premultiplied). Returns false on an I/O error.
bool write_png(const Pixmap& p, const std::string& path);

}  // namespace eng

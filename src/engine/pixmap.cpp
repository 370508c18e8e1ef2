#include "engine/pixmap.hpp"

#include <algorithm>
#include <fstream>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace eng {

void Pixmap::clear(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = a;
  }
  ++version;
}

bool write_png(const Pixmap& p, const std::string& path) {
  if (p.w <= 0 || p.h <= 0 || p.px.size() != static_cast<size_t>(p.w) * p.h * 4) return false;
  // PNG stores straight alpha.
  std::vector<std::uint8_t> straight(p.px.size());
  for (size_t i = 0; i < p.px.size(); i += 4) {
    const int a = p.px[i + 3];
    for (int k = 0; k < 3; ++k) {
      const int c = p.px[i + k];
      straight[i + k] =
          a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
    }
    straight[i + 3] = static_cast<std::uint8_t>(a);
  }
  // Encoded in memory and written with a checked stream: stb's own file writer does not see a
  // failed write (a full disk).
  std::string png;
  const auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, p.w, p.h, 4, straight.data(), p.w * 4)) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  return !out.fail();
}

}  // namespace eng

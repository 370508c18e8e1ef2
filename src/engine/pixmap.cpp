#include "engine/pixmap.hpp"

#include <algorithm>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace eng {

void Pixmap::clear(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const size_t n = px.size() / 4 * 4;
  if (r == g && g == b && b == a) {
    std::memset(px.data(), r, n);
  } else if (n > 0) {
    // One pixel, then the filled part copied onto the rest, doubling each time.
    const std::uint8_t pixel[4] = {r, g, b, a};
    std::memcpy(px.data(), pixel, 4);
    for (size_t done = 4; done < n; done *= 2) std::memcpy(px.data() + done, px.data(), std::min(done, n - done));
  }
  ++version;
}

bool Pixmap::white() const {
  if (white_version_ != version) {
    white_ = true;
    for (size_t i = 0; i + 3 < px.size() && white_; i += 4)
      white_ = px[i] == px[i + 3] && px[i + 1] == px[i + 3] && px[i + 2] == px[i + 3];
    white_version_ = version;
  }
  return white_;
}

Pixmap::Rect Pixmap::content() const {
  if (content_version_ != version) {
    int x0 = w, x1 = 0, y0 = h, y1 = 0;
    for (int y = 0; y < h && px.size() == static_cast<size_t>(w) * h * 4; ++y) {
      const std::uint8_t* row = at(0, y);
      int first = 0, last = w - 1;
      auto clear = [row](int x) {
        std::uint32_t t;
        std::memcpy(&t, row + static_cast<size_t>(x) * 4, 4);
        return t == 0;
      };
      while (first < w && clear(first)) ++first;
      if (first == w) continue;
      while (clear(last)) --last;
      x0 = std::min(x0, first);
      x1 = std::max(x1, last + 1);
      y0 = std::min(y0, y);
      y1 = y + 1;
    }
    content_ = x1 > x0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
    content_version_ = version;
  }
  return content_;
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
  return stbi_write_png(path.c_str(), p.w, p.h, 4, straight.data(), p.w * 4) != 0;
}

}  // namespace eng

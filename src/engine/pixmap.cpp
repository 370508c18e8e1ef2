#include "engine/pixmap.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace eng {

Pixmap Pixmap::coverage(int width, int height) {
  Pixmap p;
  p.w = width;
  p.h = height;
  p.channels = 1;
  p.px.assign(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), 0);
  return p;
}

bool Pixmap::well_formed() const {
  return w > 0 && h > 0 && (channels == 1 || channels == 4) &&
         px.size() == static_cast<size_t>(w) * h * channels;
}

Pixmap Pixmap::rgba() const {
  if (channels == 4) return *this;
  Pixmap out(w, h);
  for (size_t i = 0; i < px.size() && i < out.px.size() / 4; ++i) {
    const std::uint32_t v = px[i] * 0x01010101u;
    std::memcpy(out.px.data() + 4 * i, &v, 4);
  }
  out.version = version;
  return out;
}

void Pixmap::clear(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const size_t n = px.size() / 4 * 4;
  if (channels == 1) {
    std::memset(px.data(), a, px.size());
  } else if (r == g && g == b && b == a) {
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
  if (channels == 1) return true;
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
    for (int y = 0; y < h && well_formed(); ++y) {
      const std::uint8_t* row = at(0, y);
      int first = 0, last = w - 1;
      auto clear = [row, four = channels == 4](int x) {
        if (!four) return row[x] == 0;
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

// The packing is a list of runs. A run's header is one byte, its kind in the top three bits and
// its length less one below (0 to 30), or that byte with 31 below and the length in the two
// bytes after it (little end first). What follows the header: for a literal its pixels, for an
// opaque literal their colours (alpha 255), for a run of small steps each pixel's step from the
// one on its left (four 4-bit differences, red and green in the first byte, low half first),
// for a run of one pixel that pixel; nothing for a clear run or one as on the row above.
namespace {

enum Run : std::uint8_t { kLiteral = 0, kSame = 1, kClear = 2, kAbove = 3, kOpaque = 4, kSteps = 5 };
constexpr size_t kMaxRun = 0xFFFF;
constexpr size_t kShortRun = 31;  // lengths up to this fit in the header byte

std::uint32_t word(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void put_header(std::vector<std::uint8_t>& out, Run kind, size_t n) {
  if (n <= kShortRun) {
    out.push_back(static_cast<std::uint8_t>(kind << 5 | (n - 1)));
  } else {
    out.push_back(static_cast<std::uint8_t>(kind << 5 | 31));
    out.push_back(static_cast<std::uint8_t>(n & 0xFF));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
  }
}

// Whether every channel of `p` is within -8..7 of the pixel on its left.
bool small_step(const std::uint8_t* p) {
  for (int c = 0; c < 4; ++c) {
    const int d = p[c] - p[c - 4];
    if (d < -8 || d > 7) return false;
  }
  return true;
}

}  // namespace

PackedPixmap pack(const Pixmap& p) {
  if (p.channels != 4) return pack(p.rgba());
  PackedPixmap out{p.w, p.h, {}};
  const size_t n = p.px.size() / 4, w = static_cast<size_t>(std::max(p.w, 0));
  if (n != w * std::max(p.h, 0)) return {};
  const std::uint8_t* px = p.px.data();
  auto at = [px](size_t i) { return word(px + 4 * i); };
  // The length of the run of kind k from pixel i (0 if it does not start there).
  auto run = [&](Run k, size_t i) {
    size_t j = i;
    const size_t end = std::min(n, i + kMaxRun);
    switch (k) {
      case kSame:
        while (j < end && at(j) == at(i)) ++j;
        break;
      case kClear:
        while (j < end && at(j) == 0) ++j;
        break;
      case kAbove:
        if (i >= w) while (j < end && at(j) == at(j - w)) ++j;
        break;
      default:
        break;
    }
    return j - i;
  };
  // How a pixel that no run covers goes out: as a small step from its left neighbour, as an
  // opaque colour, or whole.
  auto literal_kind = [&](size_t i) {
    if (i % w != 0 && small_step(px + 4 * i)) return kSteps;
    return px[4 * i + 3] == 255 ? kOpaque : kLiteral;
  };
  size_t literal = 0;  // pixels waiting to go out as literals, ending at i
  auto flush = [&](size_t i) {
    for (size_t from = i - literal; from < i;) {
      const Run kind = literal_kind(from);
      size_t k = 1;
      while (from + k < i && k < kMaxRun && literal_kind(from + k) == kind) ++k;
      put_header(out.bytes, kind, k);
      for (size_t j = from; j < from + k; ++j) {
        const std::uint8_t* q = px + 4 * j;
        if (kind == kSteps) {
          auto step = [q](int c) { return static_cast<std::uint8_t>((q[c] - q[c - 4]) & 0xF); };
          out.bytes.push_back(static_cast<std::uint8_t>(step(0) | step(1) << 4));
          out.bytes.push_back(static_cast<std::uint8_t>(step(2) | step(3) << 4));
        } else {
          out.bytes.insert(out.bytes.end(), q, q + (kind == kOpaque ? 3 : 4));
        }
      }
      from += k;
    }
    literal = 0;
  };
  for (size_t i = 0; i < n;) {
    const size_t above = run(kAbove, i), same = run(kSame, i);
    const bool clear = at(i) == 0;
    // A run pays from two pixels on (three for one that carries its pixel).
    if (above >= 2 && above >= same) {
      flush(i);
      put_header(out.bytes, kAbove, above);
      i += above;
    } else if (same >= (clear ? 2 : 3)) {
      flush(i);
      put_header(out.bytes, clear ? kClear : kSame, same);
      if (!clear) out.bytes.insert(out.bytes.end(), px + 4 * i, px + 4 * i + 4);
      i += same;
    } else {
      ++literal;
      ++i;
    }
  }
  flush(n);
  out.bytes.shrink_to_fit();
  return out;
}

Pixmap unpack(const PackedPixmap& packed) {
  Pixmap p(std::max(packed.w, 0), std::max(packed.h, 0));
  const size_t n = p.px.size() / 4, w = static_cast<size_t>(p.w);
  std::uint8_t* px = p.px.data();
  const std::vector<std::uint8_t>& b = packed.bytes;
  size_t i = 0;
  for (size_t at = 0; at < b.size() && i < n;) {
    const auto kind = static_cast<Run>(b[at] >> 5);
    size_t k = (b[at] & 31) + 1u;
    ++at;
    if (k > kShortRun) {
      if (at + 2 > b.size()) break;
      k = b[at] | static_cast<size_t>(b[at + 1]) << 8;
      at += 2;
    }
    k = std::min(k, n - i);
    if (k == 0) break;
    std::uint8_t* run = px + 4 * i;
    if (kind == kLiteral) {
      if (at + 4 * k > b.size()) break;
      std::memcpy(run, b.data() + at, 4 * k);
      at += 4 * k;
    } else if (kind == kOpaque) {
      if (at + 3 * k > b.size()) break;
      for (size_t j = 0; j < k; ++j, at += 3) {
        std::memcpy(run + 4 * j, b.data() + at, 3);
        run[4 * j + 3] = 255;
      }
    } else if (kind == kSteps) {
      // Each pixel steps from the one on its left, which must be in the same row.
      if (at + 2 * k > b.size() || i % w == 0) break;
      for (size_t j = 0; j < k; ++j, at += 2) {
        std::uint8_t* q = run + 4 * j;
        const std::uint8_t s[4] = {static_cast<std::uint8_t>(b[at] & 0xF), static_cast<std::uint8_t>(b[at] >> 4),
                                   static_cast<std::uint8_t>(b[at + 1] & 0xF), static_cast<std::uint8_t>(b[at + 1] >> 4)};
        // 4-bit two's complement: 8..15 are the steps down.
        for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>(q[c - 4] + s[c] - (s[c] >= 8 ? 16 : 0));
      }
    } else if (kind == kSame) {
      if (at + 4 > b.size()) break;
      // One pixel, then the filled part copied onto the rest, doubling each time.
      std::memcpy(run, b.data() + at, 4);
      for (size_t done = 4; done < 4 * k; done *= 2) std::memcpy(run + done, run, std::min(done, 4 * k - done));
      at += 4;
    } else if (kind == kAbove) {
      if (i < w) break;
      // Row by row the copy may overlap itself when the run is longer than a row.
      for (size_t j = 0; j < k;) {
        const size_t step = std::min(k - j, w);
        std::memmove(px + 4 * (i + j), px + 4 * (i + j - w), 4 * step);
        j += step;
      }
    } else if (kind != kClear) {
      break;  // no such kind: a garbled packing
    }  // clear: the pixels are clear already
    i += k;
  }
  return p;
}

std::string encode_png(const Pixmap& p) {
  if (!p.well_formed()) return {};
  if (p.channels != 4) return encode_png(p.rgba());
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
  std::string png;
  const auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, p.w, p.h, 4, straight.data(), p.w * 4)) return {};
  return png;
}

bool write_png(const Pixmap& p, const std::string& path) {
  // Encoded in memory and written with a checked stream: stb's own file writer does not see a
  // failed write (a full disk).
  const std::string png = encode_png(p);
  if (png.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  return !out.fail();
}

}  // namespace eng

#include "art/icon.hpp"

#include <memory>

#include "art/painter.hpp"
#include "art/painters.hpp"
#include "art/sprites.hpp"
#include "engine/display_list.hpp"

namespace art {

namespace {

// The icon is drawn on a 100-unit square.
constexpr double kSide = 100;
constexpr Rgba kSkyTop{121, 173, 163}, kSkyMid{238, 210, 181}, kSkyLow{246, 132, 114};
constexpr Rgba kSun{250, 90, 90}, kTeal{55, 76, 76};

// Paints one piece (25 units wide, `h` tall) and lays it on the icon with its bottom centre at
// (cx, bottom), `scale` times its size.
void piece(eng::Pixmap& icon, double units, PaintFn paint, double h, double cx, double bottom,
           double scale) {
  const double density = units * scale;  // icon pixels per piece unit
  auto pix = std::make_shared<eng::Pixmap>(static_cast<int>(25 * density + 0.5),
                                           static_cast<int>(h * density + 0.5));
  paint(*pix, density, 0);
  eng::QuadCmd q;
  q.src = pix;
  q.sw = pix->w;
  q.sh = pix->h;
  q.m.tx = cx * units - pix->w / 2.0;
  q.m.ty = bottom * units - pix->h;
  eng::rasterize(eng::DrawCmd{q}, icon);
}

}  // namespace

eng::Pixmap paint_icon(int size) {
  eng::Pixmap icon(size, size);
  const double units = size / kSide;  // pixels per icon unit
  {
    Painter p(icon, units);
    p.rounded_rect(0, 0, kSide, kSide, 22);
    p.fill(Paint::linear(0, 0, 0, kSide, {{0, kSkyTop}, {0.55, kSkyMid}, {1, kSkyLow}}));
    p.set_mode(Mode::Atop);
    p.circle(50, 44, 27);
    p.fill(kSun);
    p.rect(0, 82, kSide, 18);
    p.fill(kTeal);
  }
  // A tower of three pieces standing on the counter, each 1.8 times a piece's size.
  const double s = 1.8;
  piece(icon, units, paint_arroz, 14, 50, 84, s);
  piece(icon, units, paint_salmon, 15, 50, 84 - 14 * s + 1, s);
  piece(icon, units, paint_atun, 15, 50, 84 - 29 * s + 2, s);
  ++icon.version;
  return icon;
}

}  // namespace art

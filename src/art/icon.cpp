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

// The maskable icon's safe circle is 80 % of the side across: the picture is drawn three
// quarters of its size about the middle (the tower's top corners just inside the circle), over
// a background reaching the edges.
constexpr double kMaskableScale = 0.75;

// Where the picture's units fall on the icon: pixels per unit and the offset of its corner.
struct Frame {
  double units, offset;
};

// Paints one piece (25 units wide, `h` tall) and lays it on the icon with its bottom centre at
// (cx, bottom), `scale` times its size.
void piece(eng::Pixmap& icon, Frame f, PaintFn paint, double h, double cx, double bottom, double scale) {
  const double density = f.units * scale;  // icon pixels per piece unit
  auto pix = std::make_shared<eng::Pixmap>(static_cast<int>(25 * density + 0.5),
                                           static_cast<int>(h * density + 0.5));
  paint(*pix, density, 0);
  eng::QuadCmd q;
  q.src = pix;
  q.sw = pix->w;
  q.sh = pix->h;
  q.m.tx = f.offset + cx * f.units - pix->w / 2.0;
  q.m.ty = f.offset + bottom * f.units - pix->h;
  eng::rasterize(eng::DrawCmd{q}, icon);
}

}  // namespace

eng::Pixmap paint_icon(int size, bool maskable) {
  eng::Pixmap icon(size, size);
  const double units = size / kSide;  // pixels per icon unit
  const Frame f = maskable ? Frame{units * kMaskableScale, size * (1 - kMaskableScale) / 2} : Frame{units, 0};
  {
    Painter p(icon, units);
    const Paint sky = Paint::linear(0, 0, 0, kSide, {{0, kSkyTop}, {0.55, kSkyMid}, {1, kSkyLow}});
    if (maskable) {
      p.rect(0, 0, kSide, kSide);
      p.fill(sky);
      p.rect(0, kSide * (1 - kMaskableScale) / 2 + 82 * kMaskableScale, kSide, kSide);
      p.fill(kTeal);
      p.translate(kSide * (1 - kMaskableScale) / 2, kSide * (1 - kMaskableScale) / 2);
      p.scale(kMaskableScale);
    } else {
      p.rounded_rect(0, 0, kSide, kSide, 22);
      p.fill(sky);
      p.set_mode(Mode::Atop);
    }
    p.circle(50, 44, 27);
    p.fill(kSun);
    if (!maskable) {
      p.rect(0, 82, kSide, 18);
      p.fill(kTeal);
    }
  }
  // A tower of three pieces standing on the counter, each 1.8 times a piece's size.
  const double s = 1.8;
  piece(icon, f, paint_arroz, 14, 50, 84, s);
  piece(icon, f, paint_salmon, 15, 50, 84 - 14 * s + 1, s);
  piece(icon, f, paint_atun, 15, 50, 84 - 29 * s + 2, s);
  ++icon.version;
  return icon;
}

}  // namespace art

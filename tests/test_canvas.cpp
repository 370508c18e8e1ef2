/*
 * Checks what the canvas records for each drawing call and what that looks like once rasterised. A
 * test begins a frame, which fixes the view and surface size and empties the command list, then
 * draws through the fixture's canvas with its small made-up sprites and font. The list is
 * rasterised onto a transparent pixmap, where helpers measure boxes, centres, covered area or
 * single pixels; some tests read the recorded commands instead. The later tests cover offscreen
 * images and snapshots, whose pixels must outlive the frame that made them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/canvas.hpp"

namespace eng {
namespace {

using Rgba = std::array<int, 4>;

// Widened to int so that differences between channels cannot wrap around as bytes would.
Rgba pixel(const Pixmap& p, int x, int y) {
  const std::uint8_t* q = p.at(x, y);
  return {q[0], q[1], q[2], q[3]};
}

// The right and bottom edges are exclusive, so the width is x1 - x0 and boxes that touch share an
// edge number.
struct Box2 {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, [x0, x1) x [y0, y1)
  bool operator==(const Box2&) const = default;
};
// Lets a failed comparison print the box, as its x range and then its y range rather than in field
// order.
std::ostream& operator<<(std::ostream& os, const Box2& b) {
  return os << "[" << b.x0 << "," << b.x1 << ")x[" << b.y0 << "," << b.y1 << ")";
}

// The frame as drawn so far, on a transparent surface.
Pixmap shown(const Canvas& c) {
  // Works on the list as it stands, without end_frame, so a test can look, draw more and look
  // again in one frame. The transparent start means that alpha alone tells what was covered.
  Pixmap p(c.surface_w(), c.surface_h());
  rasterize(c.frame(), p);
  return p;
}

// Bounding box and centre of the pixels that pass a test.
struct Found {
  Box2 box;
  Vec2 centre;
  int count = 0;
};
// The box starts inside out, at {w, h, 0, 0}, so the first match sets all four sides. With no
// match it stays that way and the centre stays at 0, 0, so check count before trusting either.
Found find(const Pixmap& p, const std::function<bool(const Rgba&)>& test) {
  Found f{{p.w, p.h, 0, 0}, {0, 0}, 0};
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      if (!test(pixel(p, x, y))) continue;
      f.box = {std::min(f.box.x0, x), std::min(f.box.y0, y), std::max(f.box.x1, x + 1),
               std::max(f.box.y1, y + 1)};
      // A pixel's middle is half a pixel in from its corner: pixels 0 to 3 average to 2, the true
      // centre of a span from 0 to 4.
      f.centre.x += x + 0.5;
      f.centre.y += y + 0.5;
      ++f.count;
    }
  if (f.count) f.centre = {f.centre.x / f.count, f.centre.y / f.count};
  return f;
}
bool opaque(const Rgba& c) { return c[3] > 127; }
// Blue is not looked at. White and the orange sprite both fail, since their green is 64 or more.
bool reddish(const Rgba& c) { return c[0] > 127 && c[1] < 64; }
bool greenish(const Rgba& c) { return c[1] > 127 && c[0] < 64; }

// Adds up alpha as a fraction, so an edge pixel that is half covered counts as half. This gives an
// area only for shapes drawn fully opaque. Alpha is the fourth byte of each pixel, hence the start
// at 3.
double covered_area(const Pixmap& p) {
  double sum = 0;
  for (size_t i = 3; i < p.px.size(); i += 4) sum += p.px[i] / 255.0;
  return sum;
}

PixmapPtr solid(int w, int h, Rgba c) {
  auto p = std::make_shared<Pixmap>(w, h);
  p->clear(static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
           static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[3]));
  return p;
}

// A 4 x 2 unit sprite at 2 texels per unit: left half red, right half green, so that where
// it lands shows its position, size, mirroring and turn.
Sprite two_tone(double ox, double oy) {
  Sprite s;
  s.name = "two_tone";
  s.w = 4;
  s.h = 2;
  s.origin_x = ox;
  s.origin_y = oy;
  s.density = 2;
  auto p = std::make_shared<Pixmap>(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      // Columns 0 to 3 fill the red channel and 4 to 7 the green one, so the colours meet 2 units
      // from the left edge.
      p->at(x, y)[x < 4 ? 0 : 1] = 255;
      p->at(x, y)[3] = 255;
    }
  s.frames.push_back(p);
  return s;
}

Sprite plain(const char* name, Rgba texel) {
  Sprite s;
  s.name = name;
  s.w = 4;
  s.h = 4;
  s.density = 1;
  s.frames.push_back(solid(4, 4, texel));
  return s;
}

// One glyph, 'A': a 4 x 4 unit white block standing on the baseline, advancing 4 units, in
// lines 6 units apart with the baseline 4 below a line's top.
Font block_font() {
  Font f;
  f.name = "blocks";
  f.ascent = 4;
  f.line_height = 6;
  f.density = 1;
  f.atlas = solid(4, 4, {255, 255, 255, 255});
  // The block is the whole 4 x 4 atlas. Its offset of -4 from a baseline 4 below the line's top
  // puts the glyph's top level with the line's, leaving 2 empty units beneath it in each 6-unit
  // line.
  f.glyphs[U'A'] = Glyph{0, 0, 4, 4, 0, -4, 4};
  return f;
}

class CanvasTest : public ::testing::Test {
 public:
  CanvasTest() : canvas(sprites, fonts) {
    left_top = sprites.add(two_tone(0, 0));
    centred = sprites.add(two_tone(2, 1));
    orange = sprites.add(plain("orange", {200, 100, 50, 255}));
    half = sprites.add(plain("half", {100, 50, 25, 128}));
    blocks = fonts.add(block_font());
  }
  // Stage units are `ppu` surface pixels.
  void frame(int w, int h, double ppu = 1) { canvas.begin_frame({0, 0, w / ppu, h / ppu}, w, h); }

  // The canvas is built while both banks are still empty and yet finds what is added later, so it
  // refers to them. They are declared first so that they are built before it and destroyed after
  // it.
  SpriteBank sprites;
  FontBank fonts;
  Canvas canvas;
  int left_top = -1, centred = -1, orange = -1, half = -1, blocks = -1;
};

// Positive angles turn counter-clockwise on screen. Unturned, the sprite at (20, 20) reaches 4
// right and 2 down; at 90 degrees right becomes up and down becomes right, giving x 20 to 22 and y
// 16 to 20 with red nearest the origin.
TEST_F(CanvasTest, SpritesLandByOriginScaleMirrorAndTurn) {
  struct Case {
    const char* name;
    std::function<void(Canvas&, const CanvasTest&)> draw;
    std::array<double, 4> box;  // units (2 pixels each): left, top, right, bottom
    Vec2 red, green;            // centres, units
  } cases[] = {
      {"origin top-left",
       [](Canvas& c, const CanvasTest& t) { c.sprite(t.left_top, 0, 10, 20); },
       {10, 20, 14, 22},
       {11, 21},
       {13, 21}},
      {"origin centred",
       [](Canvas& c, const CanvasTest& t) { c.sprite(t.centred, 0, 20, 20); },
       {18, 19, 22, 21},
       {19, 20},
       {21, 20}},
      {"scaled about the origin",
       [](Canvas& c, const CanvasTest& t) { c.sprite(t.centred, 0, 20, 20, 2, 1.5); },
       {16, 18.5, 24, 21.5},
       {18, 20},
       {22, 20}},
      {"mirrored",
       [](Canvas& c, const CanvasTest& t) { c.sprite(t.left_top, 0, 20, 20, -1, 1); },
       {16, 20, 20, 22},
       {19, 21},
       {17, 21}},
      {"quarter turn counter-clockwise",
       [](Canvas& c, const CanvasTest& t) { c.sprite(t.left_top, 0, 20, 20, 1, 1, 90); },
       {20, 16, 22, 20},
       {21, 19},
       {21, 17}},
      {"quarter turn clockwise",
       [](Canvas& c, const CanvasTest& t) { c.sprite(t.left_top, 0, 20, 20, 1, 1, -90); },
       {18, 20, 20, 24},
       {19, 21},
       {19, 23}},
      {"half turn",
       [](Canvas& c, const CanvasTest& t) { c.sprite(t.left_top, 0, 20, 20, 1, 1, 180); },
       {16, 18, 20, 20},
       {19, 19},
       {17, 19}},
      {"raw pixmap like a sprite",
       [](Canvas& c, const CanvasTest& t) {
         // Density 2 and origin (2, 1) are passed by hand here, so 8 x 4 texels cover 4 x 2 units
         // from (18, 19), just as the centred sprite does.
         c.pixmap(t.sprites.get(t.left_top).frame(0), 2, 2, 1, 20, 20);
       },
       {18, 19, 22, 21},
       {19, 20},
       {21, 20}},
  };
  for (const Case& c : cases) {
    // Two pixels a unit puts even the half units of the scaled case on whole pixels: 18.5 becomes
    // 37.
    frame(100, 100, 2);
    c.draw(canvas, *this);
    const Pixmap p = shown(canvas);
    const Found all = find(p, opaque), red = find(p, reddish), green = find(p, greenish);
    const Box2 want{static_cast<int>(c.box[0] * 2), static_cast<int>(c.box[1] * 2),
                    static_cast<int>(c.box[2] * 2), static_cast<int>(c.box[3] * 2)};
    EXPECT_EQ(all.box, want) << c.name;
    // Filtering may blend the seam between the halves into pixels that count as neither colour, so
    // the centres get some slack while the outer box must be exact.
    EXPECT_NEAR(red.centre.x, c.red.x * 2, 0.6) << c.name;
    EXPECT_NEAR(red.centre.y, c.red.y * 2, 0.6) << c.name;
    EXPECT_NEAR(green.centre.x, c.green.x * 2, 0.6) << c.name;
    EXPECT_NEAR(green.centre.y, c.green.y * 2, 0.6) << c.name;
  }
}

// The sprite's origin is (2, 1), yet the part's corner lands at (10, 10). A part from -1 to 2 has
// nothing in its first unit; the rest must not slide left to fill it, so red covers 11 to 13.
TEST_F(CanvasTest, SpritePartIgnoresTheOriginAndKeepsItsPlaceWhenCut) {
  struct Case {
    const char* name;
    double left, w;
    Box2 green, red;  // pixels at 1 unit a pixel
  } cases[] = {
      {"right half", 2, 2, {10, 10, 12, 12}, {0, 0, 0, 0}},
      {"starting left of the frame", -1, 3, {0, 0, 0, 0}, {11, 10, 13, 12}},
  };
  for (const Case& c : cases) {
    frame(40, 40);
    canvas.sprite_part(centred, 0, c.left, 0, c.w, 2, 10, 10);
    const Pixmap p = shown(canvas);
    const Found green = find(p, greenish), red = find(p, reddish);
    // A zero right edge marks a colour whose box the case does not give, so it is not compared.
    if (c.green.x1) {
      EXPECT_EQ(green.box, c.green) << c.name;
    }
    if (c.red.x1) {
      EXPECT_EQ(red.box, c.red) << c.name;
    }
    // Catches opaque pixels of a mixed colour, such as the neighbouring half bleeding in along the
    // cut.
    EXPECT_EQ(green.count + red.count, find(p, opaque).count) << c.name;
  }
}

// Colours in the pixmap are already multiplied by alpha, so orange (200, 100, 50) at half alpha is
// stored as (100, 50, 25, 128). The expected values are all in that form.
TEST_F(CanvasTest, TintFlatAndAlphaColourWhatIsDrawn) {
  struct Case {
    const char* name;
    std::function<void(Canvas&, const CanvasTest&)> draw;
    Rgba want;  // at pixel (1, 1)
  } cases[] = {
      {"tint multiplies",
       [](Canvas& c, const CanvasTest& t) {
         // 200 x 128 / 255 is about 100, 100 x 255 / 255 stays 100, and 50 x 0 is 0.
         c.sprite(t.orange, 0, 0, 0, 1, 1, 0, {128, 255, 0});
       },
       {100, 100, 0, 255}},
      {"alpha fades",
       [](Canvas& c, const CanvasTest& t) { c.sprite(t.orange, 0, 0, 0, 1, 1, 0, kWhite, 0.5); },
       {100, 50, 25, 128}},
      {"sprite_flat keeps the texel alpha",
       [](Canvas& c, const CanvasTest& t) {
         // The texel's colour is dropped but its alpha kept: 250 x 128 / 255 is about 125.
         c.sprite_flat(t.half, 0, 0, 0, 1, 1, 0, {0, 0, 250}, 1);
       },
       {0, 0, 125, 128}},
      {"set_flat turns sprites flat",
       [](Canvas& c, const CanvasTest& t) {
         c.set_flat(Color{52, 65, 76});
         // The flat colour replaces both the texels and the tint of 9, but the call's alpha still
         // counts: half of (52, 65, 76) is (26, 32.5, 38).
         c.sprite(t.orange, 0, 0, 0, 1, 1, 0, {9, 9, 9}, 0.5);
       },
       {26, 33, 38, 128}},
      {"set_flat turns shapes flat",
       [](Canvas& c, const CanvasTest&) {
         c.set_flat(Color{52, 65, 76});
         c.rect(0, 0, 4, 4, {255, 0, 0});
       },
       {52, 65, 76, 255}},
      {"set_flat turns text flat",
       [](Canvas& c, const CanvasTest& t) {
         c.set_flat(Color{52, 65, 76});
         c.text(t.blocks, 0, 0, "A", HAlign::Left, VAlign::Top, 1, 1, 0, {255, 0, 0});
       },
       {52, 65, 76, 255}},
      {"text colour",
       [](Canvas& c, const CanvasTest& t) {
         c.text(t.blocks, 0, 0, "A", HAlign::Left, VAlign::Top, 1, 1, 0, {0, 200, 0}, 0.5);
       },
       {0, 100, 0, 128}},
      {"shape alpha",
       [](Canvas& c, const CanvasTest&) {
         c.circle(2, 2, 2, {200, 0, 100}, 0.5);
       },
       {100, 0, 50, 128}},
  };
  for (const Case& c : cases) {
    // Beginning a frame also drops the flat colour, so one case cannot tint the next.
    frame(4, 4);
    c.draw(canvas, *this);
    const Rgba got = pixel(shown(canvas), 1, 1);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.want[k], 1) << c.name << ", channel " << k;
  }
}

TEST_F(CanvasTest, BlendAndFlatApplyToLaterCommandsUntilTheNextFrame) {
  frame(10, 10);
  canvas.rect(0, 0, 1, 1, kWhite);
  canvas.set_blend(Blend::Add);
  canvas.sprite(orange, 0, 0, 0);
  canvas.circle(5, 5, 1, kWhite);
  canvas.set_flat(kBlack);
  canvas.end_frame();
  // Three drawing calls make three commands: setting the blend or the flat colour records nothing
  // by itself, and end_frame leaves the list readable.
  ASSERT_EQ(canvas.frame().size(), 3u);
  EXPECT_EQ(std::get<PolyCmd>(canvas.frame()[0]).blend, Blend::Normal);
  EXPECT_EQ(std::get<QuadCmd>(canvas.frame()[1]).blend, Blend::Add);
  EXPECT_EQ(std::get<EllipseCmd>(canvas.frame()[2]).blend, Blend::Add);
  frame(10, 10);
  EXPECT_TRUE(canvas.frame().empty());
  EXPECT_FALSE(canvas.flat().has_value());
  canvas.rect(0, 0, 1, 1, kWhite);
  EXPECT_EQ(std::get<PolyCmd>(canvas.frame()[0]).blend, Blend::Normal);
}

TEST_F(CanvasTest, TheViewMapsStageUnitsOntoTheSurface) {
  canvas.begin_frame({100, 50, 200, 100}, 400, 100);  // 2 pixels a unit across, 1 down
  canvas.rect(110, 60, 120, 70, kWhite);
  EXPECT_EQ(find(shown(canvas), opaque).box, (Box2{20, 10, 40, 20}));
  // With different scales across and down, a circle has to be recorded as an ellipse: the centre
  // is (50 x 2, 50 x 1) and the radii are 10 x 2 and 10 x 1.
  canvas.circle(150, 100, 10, kWhite);
  const auto& e = std::get<EllipseCmd>(canvas.frame()[1]);
  EXPECT_DOUBLE_EQ(e.c.x, 100);
  EXPECT_DOUBLE_EQ(e.c.y, 50);
  EXPECT_DOUBLE_EQ(e.rx, 20);
  EXPECT_DOUBLE_EQ(e.ry, 10);
}

TEST_F(CanvasTest, ShapesCoverTheirArea) {
  const double pi = std::numbers::pi;
  // A 24 x 24 square with four corners cut off, each a triangle of 7 x 7 / 2. Together they take
  // away 98, leaving 478.
  const Vec2 octagon[8] = {{60, 50}, {67, 57}, {67, 67}, {60, 74},
                           {50, 74}, {43, 67}, {43, 57}, {50, 50}};
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
    // Worked out by geometry. The outline's stroke straddles its edge, 1 unit each way, so a 20 x
    // 10 box gives 22 x 12 outside less 18 x 8 inside, which is 120.
    double area;
  } cases[] = {
      {"slanted line", [](Canvas& c) { c.line(10, 10, 40, 30, 4, kWhite); },
       std::hypot(30, 20) * 4},
      {"outline", [](Canvas& c) { c.rect_outline(10, 10, 30, 20, 2, kWhite); }, 22 * 12 - 18 * 8},
      {"circle", [](Canvas& c) { c.circle(50, 50, 20.5, kWhite); }, pi * 20.5 * 20.5},
      {"ring", [](Canvas& c) { c.ring(50, 50, 10, 20, kWhite); }, pi * (400 - 100)},
      {"ellipse", [](Canvas& c) { c.ellipse(10, 10, 50, 30, kWhite); }, pi * 20 * 10},
      {"triangle", [](Canvas& c) { c.triangle(10, 10, 80, 20, 30, 70, kWhite); },
       0.5 * std::abs(70.0 * 60 - 20.0 * 10)},
      {"octagon", [&](Canvas& c) { c.polygon(octagon, 8, kWhite); }, 24 * 24 - 2 * 49},
  };
  for (const Case& c : cases) {
    frame(100, 100);
    c.draw(canvas);
    EXPECT_NEAR(covered_area(shown(canvas)), c.area, c.area * 0.01) << c.name;
  }
}

// The shared edge at 3.55 units is 10.65 pixels, and both rectangles must round it to 11.
// Unsnapped, row 10 would be 0.65 red with 0.35 blue over it, about 0.77 opaque, and would show as
// a seam.
TEST_F(CanvasTest, RectanglesSnapToPixelsSoNeighboursLeaveNoSeam) {
  frame(30, 20, 3);
  canvas.rect(0, 0, 10, 3.55, {255, 0, 0});
  canvas.rect(0, 3.55, 10, 6.66, {0, 0, 255});
  const Pixmap p = shown(canvas);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) EXPECT_EQ(pixel(p, x, y)[3], 255) << x << "," << y;
  EXPECT_EQ(find(p, reddish).box, (Box2{0, 0, 30, 11}));
}

// Lines are aligned one by one, but the block is placed by its full line heights. Centre and
// middle at 50 puts two 4-unit letters at 46 to 54 and the 6-unit line at 47 to 53, of which the
// glyph fills only 47 to 51.
TEST_F(CanvasTest, TextAlignsEachLineAndTheBlock) {
  struct Case {
    const char* name;
    const char* text;
    double x, y;
    HAlign h;
    VAlign v;
    double xscale, angle;
    std::vector<Box2> boxes;  // exactly the covered pixels
  } cases[] = {
      {"left top", "AA", 10, 10, HAlign::Left, VAlign::Top, 1, 0, {{10, 10, 18, 14}}},
      {"centre middle", "AA", 50, 50, HAlign::Center, VAlign::Middle, 1, 0, {{46, 47, 54, 51}}},
      {"right bottom", "AA", 50, 50, HAlign::Right, VAlign::Bottom, 1, 0, {{42, 44, 50, 48}}},
      {"lines centred",
       "A\nAA",
       50,
       10,
       HAlign::Center,
       VAlign::Top,
       1,
       0,
       {{48, 10, 52, 14}, {46, 16, 54, 20}}},
      {"lines right, block bottom",
       "A\nAA",
       50,
       50,
       HAlign::Right,
       VAlign::Bottom,
       1,
       0,
       {{46, 38, 50, 42}, {42, 44, 50, 48}}},
      {"scaled about the point",
       "AA",
       50,
       50,
       HAlign::Center,
       VAlign::Top,
       2,
       0,
       {{42, 50, 58, 58}}},
      {"turned about the point",
       "AA",
       50,
       50,
       HAlign::Left,
       VAlign::Top,
       1,
       90,
       {{50, 42, 54, 50}}},
  };
  for (const Case& c : cases) {
    frame(100, 100);
    canvas.text(blocks, c.x, c.y, c.text, c.h, c.v, c.xscale, c.xscale, c.angle, kWhite);
    const Pixmap p = shown(canvas);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        bool want = false;
        for (const Box2& b : c.boxes) want |= x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
        // ASSERT stops at the first wrong pixel; EXPECT could report up to 10,000 for one
        // misplaced letter.
        ASSERT_EQ(opaque(pixel(p, x, y)), want) << c.name << " at " << x << "," << y;
      }
  }
  // The width is that of the widest line, and the height counts whole 6-unit lines, the gap below
  // the last glyph included.
  EXPECT_DOUBLE_EQ(canvas.text_width(blocks, "A\nAA"), 8);
  EXPECT_DOUBLE_EQ(canvas.text_height(blocks, "A\nAA"), 12);
  EXPECT_DOUBLE_EQ(canvas.text_height(blocks, "A"), 6);
}

TEST_F(CanvasTest, ImagesKeepWhatWasDrawnIntoThem) {
  frame(100, 100, 2);
  const ImageId img = canvas.image_create(10, 5);
  EXPECT_DOUBLE_EQ(canvas.image_w(img), 10);
  EXPECT_DOUBLE_EQ(canvas.image_h(img), 5);
  canvas.target_image(img);
  // Cleared to transparent, so the half left undrawn does not show up as opaque below.
  canvas.clear(kBlack, 0);
  canvas.rect(0, 0, 5, 5, {255, 0, 0});
  canvas.target_reset();
  EXPECT_TRUE(canvas.frame().empty());  // drawn into the image, not recorded
  canvas.image(img, 20, 10);
  EXPECT_EQ(find(shown(canvas), opaque).box, (Box2{40, 20, 50, 30}));

  // Later drawing into the image does not change what the list already shows...
  canvas.target_image(img);
  canvas.rect(5, 0, 10, 5, {0, 255, 0});
  canvas.target_reset();
  EXPECT_EQ(find(shown(canvas), opaque).box, (Box2{40, 20, 50, 30}));
  // ...and the image keeps it for later frames, even once freed.
  frame(100, 100, 2);
  canvas.image_stretched(img, 0, 0, 20, 5);
  // Freed after the draw call but before the list is rasterised, so the recorded command has to
  // keep the pixels alive by itself.
  canvas.image_free(img);
  EXPECT_FALSE(canvas.image_exists(img));
  const Pixmap p = shown(canvas);
  EXPECT_EQ(find(p, reddish).box, (Box2{0, 0, 20, 10}));
  EXPECT_EQ(find(p, greenish).box, (Box2{20, 0, 40, 10}));
  canvas.image(img, 0, 0);  // gone: draws nothing
  EXPECT_EQ(canvas.frame().size(), 1u);
}

// At 600 / 360 pixels a unit, the 30 x 6 image needs 50 x 10 pixels. Its left half is then exactly
// 25 wide and, placed at (30, 6), covers 50 to 75 and 10 to 20 with sharp edges.
TEST_F(CanvasTest, ImageDensityFollowsTheSurface) {
  frame(600, 100, 600 / 360.0);  // 1.67 pixels a unit
  const ImageId img = canvas.image_create(30, 6);
  canvas.target_image(img);
  canvas.rect(0, 0, 30, 6, kWhite);  // the whole image
  canvas.target_reset();
  canvas.image_part(img, 0, 0, 15, 6, 30, 6);
  EXPECT_EQ(find(shown(canvas), opaque).box, (Box2{50, 10, 75, 20}));
}

TEST_F(CanvasTest, SnapshotHoldsTheFrameLastShown) {
  EXPECT_EQ(canvas.snapshot(), 0);  // nothing shown yet
  canvas.begin_frame({0, 0, 50, 50}, 100, 100);
  canvas.rect(0, 0, 50, 50, {255, 0, 0});
  canvas.end_frame();
  const ImageId snap = canvas.snapshot();  // the step phase of the next frame
  ASSERT_NE(snap, 0);
  EXPECT_DOUBLE_EQ(canvas.image_w(snap), 50);
  EXPECT_DOUBLE_EQ(canvas.image_h(snap), 50);
  canvas.begin_frame({0, 0, 50, 50}, 100, 100);
  canvas.rect(0, 0, 50, 50, {0, 0, 255});
  canvas.image(snap, 0, 0, 0.5, 0.5);
  // The new frame is still being drawn, so the last frame is the red one until end_frame below.
  EXPECT_EQ(pixel(canvas.render_last_frame(), 90, 90), (Rgba{255, 0, 0, 255}));
  canvas.end_frame();
  const Pixmap last = canvas.render_last_frame();
  // At half scale the 50-unit snapshot covers 25 units, or 50 pixels, leaving blue from there on.
  EXPECT_EQ(pixel(last, 10, 10), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixel(last, 60, 10), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(find(last, reddish).box, (Box2{0, 0, 50, 50}));
}

TEST_F(CanvasTest, ASnapshotOverTheWholeSurfaceIsItsListDrawnAgainAndLooksTheSame) {
  // A scene with a picture, a turned shape and a translucent band.
  canvas.begin_frame({0, 0, 50, 50}, 100, 100);
  canvas.rect(0, 0, 50, 50, {30, 60, 90});
  canvas.sprite(orange, 0, 12.3, 17.6, 1.5, 1.5, 20);
  canvas.circle(30, 30, 9, {200, 200, 40}, 0.6);
  canvas.rect(0, 40, 50, 46, kWhite, 0.3);
  canvas.end_frame();
  const size_t scene = canvas.frame().size();
  // Two snapshots of the same scene, so that one can be left as a command list while the other is
  // forced into pixels, and the two compared.
  const ImageId again = canvas.snapshot(), as_pixels = canvas.snapshot();
  canvas.target_image(as_pixels);  // wanted as pixels: rendered now
  canvas.target_reset();
  // Begins a new frame with the snapshot stretched over all of it, and gives back how many
  // commands that took and the finished picture.
  auto frozen = [&](ImageId snap) {
    canvas.begin_frame({0, 0, 50, 50}, 100, 100);
    canvas.rect(0, 0, 50, 50, {0, 0, 255});  // covered
    canvas.image_stretched(snap, 0, 0, 50, 50);
    canvas.rect(5, 5, 10, 10, {255, 0, 0}, 0.5);  // a lesson's hint over the frozen scene
    canvas.end_frame();
    return std::pair{canvas.frame().size(), canvas.render_last_frame()};
  };
  const auto [replayed, replayed_px] = frozen(again);
  const auto [drawn, drawn_px] = frozen(as_pixels);
  // The scene has 4 commands, so replaying it takes 7 in all; the snapshot held as pixels needs a
  // single command between the cover and the hint.
  EXPECT_EQ(replayed, scene + 3) << "the cover, a clear, the scene and the hint";
  EXPECT_EQ(drawn, 3u);
  // Byte for byte, with no tolerance: replaying the list must look no different from drawing its
  // picture.
  EXPECT_EQ(replayed_px.px, drawn_px.px);
  // On a surface of another size it is its picture, scaled.
  canvas.begin_frame({0, 0, 50, 50}, 50, 50);
  canvas.image_stretched(again, 0, 0, 50, 50);
  canvas.end_frame();
  EXPECT_EQ(canvas.frame().size(), 1u);
  // Pixel (2, 2) at one pixel a unit is the spot at (4, 4) at two. It is plain background, clear
  // of the hint, which starts at pixel 10.
  EXPECT_EQ(pixel(canvas.render_last_frame(), 2, 2), pixel(drawn_px, 4, 4));
}

TEST_F(CanvasTest, BadIdsAndSizesDrawNothing) {
  frame(20, 20);
  canvas.sprite(-1, 0, 5, 5);
  // Ids run from 0, so the bank's size is the first one past the end.
  canvas.sprite(sprites.size(), 0, 5, 5);
  canvas.sprite(orange, NAN, 5, 5);  // reads as frame 0
  canvas.image(12345, 0, 0);
  canvas.target_image(12345);
  canvas.polygon(nullptr, 0, kWhite);
  const Vec2 nine[9] = {};
  // Eight points are drawn in the octagon case above; nine are refused whole rather than cut
  // short.
  canvas.polygon(nine, 9, kWhite);
  canvas.line(3, 3, 3, 3, 2, kWhite);
  canvas.circle(5, 5, -1, kWhite);
  // The one command is the sprite with the NAN frame; every other call so far must have recorded
  // nothing.
  EXPECT_EQ(canvas.frame().size(), 1u);
  // A negative or NAN size still gives an image of some positive width that can be drawn into, not
  // a failed id.
  const ImageId tiny = canvas.image_create(-5, NAN);
  EXPECT_GT(canvas.image_w(tiny), 0);
  canvas.target_image(tiny);
  canvas.rect(0, 0, 1, 1, kWhite);
  canvas.target_reset();
}

}  // namespace
}  // namespace eng

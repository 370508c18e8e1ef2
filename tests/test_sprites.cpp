// Tests of the painted sprite table: frame sizes, the pieces' origin rule, the belts' travel
// and loop, the caution tape's seam, the claw's opening and closing, trails and sparkles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "art/sprites.hpp"
#include "engine/sprite.hpp"

namespace art {
namespace {

const eng::SpriteBank& bank() {
  static const eng::SpriteBank b = [] {
    eng::SpriteBank made;
    build_sprites(made);
    return made;
  }();
  return b;
}

const eng::Sprite& sprite(const char* name) { return bank().get(bank().id(name)); }

const eng::Pixmap& frame(const char* name, int f) {
  return *sprite(name).frame(f);
}

int alpha(const eng::Pixmap& p, int x, int y) { return p.at(x, y)[3]; }

bool blank(const eng::Pixmap& p) {
  for (size_t i = 3; i < p.px.size(); i += 4)
    if (p.px[i] != 0) return false;
  return true;
}

double total_alpha(const eng::Pixmap& p) {
  double sum = 0;
  for (size_t i = 3; i < p.px.size(); i += 4) sum += p.px[i];
  return sum;
}

// Sum of channel differences between row ya of a and row yb of b, a shifted by dx texels.
long row_difference(const eng::Pixmap& a, int ya, const eng::Pixmap& b, int yb, int dx = 0,
                    int margin = 0) {
  long sum = 0;
  for (int x = margin; x < b.w - margin; ++x)
    for (int k = 0; k < 4; ++k) sum += std::abs(a.at(x + dx, ya)[k] - b.at(x, yb)[k]);
  return sum;
}

TEST(Sprites, EveryFrameHasItsSizeAndEveryNameIsUnique) {
  ASSERT_GT(bank().size(), 0);
  std::set<std::string> names;
  for (int id = 0; id < bank().size(); ++id) {
    const eng::Sprite& s = bank().get(id);
    EXPECT_TRUE(names.insert(s.name).second) << s.name << " has two rows";
    ASSERT_GT(s.frame_count(), 0) << s.name;
    for (int f = 0; f < s.frame_count(); ++f) {
      const eng::Pixmap& p = *s.frame(f);
      EXPECT_EQ(p.w, static_cast<int>(std::ceil(s.w * s.density))) << s.name << " frame " << f;
      EXPECT_EQ(p.h, static_cast<int>(std::ceil(s.h * s.density))) << s.name << " frame " << f;
    }
  }
  // Of the core loop's rows, only the collision blocks are blank.
  for (const SpriteDef& d : core_sprites()) {
    const eng::Sprite& s = sprite(d.name);
    const bool collision_only = s.name == "spr_suelo" || s.name == "spr_ganchomask";
    for (int f = 0; f < s.frame_count(); ++f)
      EXPECT_EQ(blank(*s.frame(f)), collision_only) << s.name << " frame " << f;
  }
  // The frame counts the game's animations step through.
  const struct {
    const char* name;
    int frames;
  } animated[] = {{"spr_cinta", 8},    {"spr_cinta2", 8}, {"spr_gancho3", 14},  {"spr_agarre3", 14},
                  {"spr_enganche", 3}, {"spr_trail", 8},  {"spr_efecto21", 9}, {"spr_efecto513", 13}};
  for (const auto& a : animated) EXPECT_EQ(sprite(a.name).frame_count(), a.frames) << a.name;
}

TEST(Sprites, PiecesStandOnTheirBottomEdgeAndFillUpToWhereTheNextOneSits) {
  // The next piece's bottom sits this many units below the image's top.
  const struct {
    const char* name;
    double next_bottom;
  } pieces[] = {{"spr_arroz", 1}, {"spr_salmon", 1}, {"spr_atun", 1},
                {"spr_cangrejo", 1}, {"spr_pulpo", 2}, {"spr_gamba", 2},
                {"spr_huevas", 1}, {"spr_tortilla", 1}, {"spr_aguacate", 1}};
  for (const auto& c : pieces) {
    SCOPED_TRACE(c.name);
    const eng::Sprite& s = sprite(c.name);
    const eng::Pixmap& p = frame(c.name, 0);
    EXPECT_DOUBLE_EQ(s.w, 25);
    EXPECT_DOUBLE_EQ(s.origin_x, s.w / 2);
    EXPECT_DOUBLE_EQ(s.origin_y, s.h);
    const int d = static_cast<int>(s.density);
    const int cx = p.w / 2;
    for (int x = cx - 6 * d; x <= cx + 6 * d; ++x)
      EXPECT_EQ(alpha(p, x, p.h - 1), 255) << "bottom row, x " << x;
    for (int y = static_cast<int>(c.next_bottom * d); y < p.h; ++y)
      EXPECT_EQ(alpha(p, cx, y), 255) << "centre, y " << y;
    // Soft, rounded: nothing in the top corners.
    EXPECT_EQ(alpha(p, 0, 0), 0);
    EXPECT_EQ(alpha(p, p.w - 1, 0), 0);
  }
}

TEST(Sprites, TrailsFadeUpwardInAColourForEachKind) {
  std::vector<const eng::Pixmap*> trails;
  for (int f = 0; f < 8; ++f) trails.push_back(&frame("spr_trail", f));
  trails.push_back(&frame("spr_trailgamba", 0));
  for (size_t i = 0; i < trails.size(); ++i) {
    const eng::Pixmap& p = *trails[i];
    // Down the middle: clear at the top, rising steadily to its strongest in the lower half.
    const int cx = p.w / 2;
    int strongest = 0;
    for (int y = 0; y < p.h; ++y)
      if (alpha(p, cx, y) > alpha(p, cx, strongest)) strongest = y;
    EXPECT_GE(strongest, p.h / 2) << "trail " << i;
    EXPECT_LT(alpha(p, cx, 0), 8) << "trail " << i;
    for (int y = 1; y <= strongest; ++y)
      EXPECT_GE(alpha(p, cx, y) + 1, alpha(p, cx, y - 1)) << "trail " << i << ", y " << y;
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(row_difference(p, p.h - 1, *trails[j], p.h - 1), 0) << "trails " << j << " and " << i;
  }
}

TEST(Sprites, BeltTopRunMovesOneUnitLeftPerFrameAndLoopsOverEightFrames) {
  for (const char* name : {"spr_cinta", "spr_cinta2"}) {
    SCOPED_TRACE(name);
    const int d = static_cast<int>(sprite(name).density);
    const eng::Pixmap& first = frame(name, 0);
    // Pieces rest on the top row.
    for (int x = 5 * d; x < first.w - 5 * d; ++x) ASSERT_EQ(alpha(first, x, 0), 255) << "x " << x;
    EXPECT_GT(row_difference(first, 0, frame(name, 7), 0), 0);
    // Frame f + 1 shows frame f's top run one unit further left, 7 to 0 included.
    for (int f = 0; f < 8; ++f) {
      const eng::Pixmap& a = frame(name, f);
      const eng::Pixmap& b = frame(name, (f + 1) % 8);
      for (int y = 0; y < d; ++y) {
        const long diff = row_difference(a, y, b, y, d, 6 * d);
        EXPECT_LE(diff, 2L * (b.w - 12 * d)) << "frame " << f << ", row " << y;
      }
    }
  }
}

TEST(Sprites, CautionTapeTilesWithoutASeam) {
  const eng::Pixmap& p = frame("spr_caution", 0);
  EXPECT_EQ(alpha(p, p.w / 2, p.h / 2), 255);
  // Tiled, the step from the bottom row to the top row is no bigger than a step inside.
  long widest = 0;
  for (int y = 0; y + 1 < p.h; ++y) widest = std::max(widest, row_difference(p, y, p, y + 1));
  EXPECT_GT(widest, 0);
  EXPECT_LE(row_difference(p, p.h - 1, p, 0), widest + widest / 10);
}

// The width, in texels, of the claw's fingers below its knuckle block.
int finger_span(const eng::Pixmap& p, int from_row) {
  int lo = p.w, hi = -1;
  for (int y = from_row; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (alpha(p, x, y) > 128) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  return hi - lo;
}

TEST(Sprites, ClawOpensAtFrameSevenClosesOverTheNextAndHoldsAPieceInFrameOne) {
  for (const char* name : {"spr_gancho3", "spr_agarre3"}) {
    SCOPED_TRACE(name);
    const int d = static_cast<int>(sprite(name).density);
    const int below_knuckle = 12 * d;
    for (int f = 0; f < 14; ++f) {
      const eng::Pixmap& p = frame(name, f);
      for (int y = 0; y < p.h; ++y) {
        EXPECT_EQ(alpha(p, 0, y), 0) << "frame " << f << " touches the left side";
        EXPECT_EQ(alpha(p, p.w - 1, y), 0) << "frame " << f << " touches the right side";
      }
    }
    for (int f = 2; f <= 6; ++f) EXPECT_EQ(frame(name, f).px, frame(name, 0).px) << "frame " << f;
    for (int f = 7; f < 13; ++f)
      EXPECT_GT(finger_span(frame(name, f), below_knuckle), finger_span(frame(name, f + 1), below_knuckle))
          << "frame " << f;
    EXPECT_GT(finger_span(frame(name, 13), below_knuckle), finger_span(frame(name, 0), below_knuckle));
  }
  // Closed on a piece, the front fingers pass outside the 25-unit piece hanging 30 units below
  // the pivot and leave its face clear.
  const eng::Sprite& claw = sprite("spr_gancho3");
  const int d = static_cast<int>(claw.density);
  const eng::Pixmap& holding = frame("spr_gancho3", 1);
  EXPECT_GT(finger_span(holding, 12 * d), 25 * d);
  const double bottom = claw.origin_y + 30;
  const int left = static_cast<int>((claw.origin_x - 9) * d);
  const int right = static_cast<int>((claw.origin_x + 9) * d);
  for (int y = static_cast<int>((bottom - 14) * d); y < static_cast<int>((bottom - 3) * d); ++y)
    for (int x = left; x < right; ++x)
      ASSERT_EQ(alpha(holding, x, y), 0) << "over the held piece at " << x << ", " << y;
}

TEST(Sprites, SparklesSwellThenFadeOut) {
  for (const char* name : {"spr_efecto21", "spr_efecto513"}) {
    SCOPED_TRACE(name);
    const int n = sprite(name).frame_count();
    std::vector<double> light;
    for (int f = 0; f < n; ++f) {
      const eng::Pixmap& p = frame(name, f);
      light.push_back(total_alpha(p));
      // Nothing is cut off by the image's edges.
      for (int x = 0; x < p.w; ++x) EXPECT_EQ(alpha(p, x, 0) + alpha(p, x, p.h - 1), 0) << "frame " << f;
      for (int y = 0; y < p.h; ++y) EXPECT_EQ(alpha(p, 0, y) + alpha(p, p.w - 1, y), 0) << "frame " << f;
    }
    const int peak = static_cast<int>(std::max_element(light.begin(), light.end()) - light.begin());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, n - 1);
    EXPECT_LT(light.back(), light[static_cast<size_t>(peak)] / 3);
  }
}

}  // namespace
}  // namespace art

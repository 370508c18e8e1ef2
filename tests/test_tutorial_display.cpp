// The main tutorial's prompts as drawn, read back from the frame's display list: the OK
// buttons' lines, the charging lesson's conclusions standing on their bars, and each Spanish
// accent mark over the letter it belongs to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/world.hpp"
#include "game/core/assets.hpp"
#include "game/core/globals.hpp"
#include "game/core/palette.hpp"
#include "game/play/gancho2.hpp"
#include "game/tutorial/tutorial.hpp"
#include "scenario.hpp"

namespace {

using game::tutorial;

struct Box {
  double x1, y1, x2, y2;
  double cx() const { return (x1 + x2) / 2; }
  double cy() const { return (y1 + y2) / 2; }
};

// A prompt drawn in play: the tutorial at `step` with the sub-state counter `movi`.
struct Prompt {
  test::Scenario s;
  Prompt(tutorial::Step step, double movi, int idioma) {
    s.run(60);
    tutorial* t = s.world().create<tutorial>(224, 144);
    s.find<game::gancho2>()->gancho = game::ClawState::Parked;
    t->tuto = step;
    t->tuto2 = 0;
    t->movi = movi;
    game::g.idioma = idioma;
    s.run(1);
    t->movi = movi;  // as the step left it, whatever the frame did
    s.run(1);
  }
  const eng::DisplayList& frame() { return s.world().canvas().frame(); }

  // A rectangle of a pixmap placed by a quad, in stage units.
  Box box(const eng::QuadCmd& q) {
    const eng::Display& d = s.world().display();
    Box b{1e9, 1e9, -1e9, -1e9};
    for (const eng::Vec2 corner : {eng::Vec2{0, 0}, eng::Vec2{double(q.sw), double(q.sh)}}) {
      const eng::Vec2 p = q.m.apply(corner);
      double ux, uy;
      d.to_stage(p.x, p.y, ux, uy);
      b = {std::min(b.x1, ux), std::min(b.y1, uy), std::max(b.x2, ux), std::max(b.y2, uy)};
    }
    return b;
  }
  Box box(const eng::PolyCmd& poly) {
    const eng::Display& d = s.world().display();
    Box b{1e9, 1e9, -1e9, -1e9};
    for (int i = 0; i < poly.n; ++i) {
      double ux, uy;
      d.to_stage(poly.p[static_cast<size_t>(i)].x, poly.p[static_cast<size_t>(i)].y, ux, uy);
      b = {std::min(b.x1, ux), std::min(b.y1, uy), std::max(b.x2, ux), std::max(b.y2, uy)};
    }
    return b;
  }
  // The glyphs of the tutorial's font drawn in colour `c`, in drawing order.
  std::vector<const eng::QuadCmd*> glyphs(eng::Color c) {
    const eng::PixmapPtr& atlas = s.world().canvas().fonts().get(game::fnt("fnt_resul")).atlas;
    std::vector<const eng::QuadCmd*> out;
    for (const eng::DrawCmd& cmd : frame())
      if (const auto* q = std::get_if<eng::QuadCmd>(&cmd); q && q->src == atlas && q->tint == c)
        out.push_back(q);
    return out;
  }
};

TEST(TutorialDisplay, OkButtonLinesSpanTheirGivenStretch) {
  const struct {
    tutorial::Step step;
    double movi, y, x1, x2;
  } rows[] = {
      {tutorial::Step::Charge, 1, 289, 113, 145},
      {tutorial::Step::Charge, 3, 409, 113, 145},
      {tutorial::Step::OrderReward, 0, 349, 140, 220},
      {tutorial::Step::FeverNews, 0, 349, 140, 220},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << "step " << static_cast<int>(row.step) << ", movi " << row.movi);
    Prompt p(row.step, row.movi, 0);
    std::vector<Box> lines;  // thin cream lines at the button's height
    for (const eng::DrawCmd& cmd : p.frame()) {
      const auto* poly = std::get_if<eng::PolyCmd>(&cmd);
      if (!poly || poly->color != game::kCreamLight) continue;
      const Box b = p.box(*poly);
      if (b.y2 - b.y1 < 3 && std::abs(b.cy() - row.y) < 1) lines.push_back(b);
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].x1, row.x1, 0.5);
    EXPECT_NEAR(lines[0].x2, row.x2, 0.5);
  }
}

// Whatever this font's line pitch, each line of a conclusion stands on its own bar (bars are
// 11 units tall): its letters' middle lies within the bar.
TEST(TutorialDisplay, ChargingConclusionsStandOnTheirBars) {
  const struct {
    double movi;
    eng::Color colour;
    std::vector<double> bars;
  } rows[] = {{1, {0, 216, 143}, {245}}, {3, game::kSunRed, {334, 349}}};
  for (const int idioma : {0, 1}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(testing::Message() << "movi " << row.movi << ", language " << idioma);
      Prompt p(tutorial::Step::Charge, row.movi, idioma);
      std::vector<double> middles;
      for (const eng::QuadCmd* q : p.glyphs(row.colour)) middles.push_back(p.box(*q).cy());
      std::sort(middles.begin(), middles.end());
      // Lines apart by more than a letter's height.
      std::vector<std::vector<double>> lines;
      for (const double m : middles) {
        if (lines.empty() || m - lines.back().back() > 6) lines.emplace_back();
        lines.back().push_back(m);
      }
      ASSERT_EQ(lines.size(), row.bars.size());
      for (size_t i = 0; i < lines.size(); ++i) {
        double mean = 0;
        for (const double m : lines[i]) mean += m / static_cast<double>(lines[i].size());
        EXPECT_NEAR(mean, row.bars[i], 5.5) << "line " << i;
      }
    }
  }
}

// Spanish texts are written without accents; each mark must sit just above its letter as this
// font sets the text.
TEST(TutorialDisplay, SpanishAccentsSitOverTheirLetters) {
  const struct {
    tutorial::Step step;
    double movi;
    eng::Color colour;
    char32_t letter;
  } rows[] = {
      {tutorial::Step::MoveAndDrop, -20, game::kCreamLight, U'e'},  // Manten
      {tutorial::Step::Charge, 1, {0, 216, 143}, U'u'},             // carga la grua
      {tutorial::Step::Charge, 3, game::kSunRed, U'u'},             // la grua
      {tutorial::Step::FeverNews, 0, game::kCreamLight, U'u'},      // Cargar completamente la grua
      {tutorial::Step::SteerCannon, 0, game::kCreamLight, U'e'},    // Manten
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << "step " << static_cast<int>(row.step) << ", movi " << row.movi);
    Prompt p(row.step, row.movi, 1);
    const eng::Sprite& mark = p.s.world().sprites().get(game::spr("spr_g"));
    std::vector<Box> accents;
    for (const eng::DrawCmd& cmd : p.frame())
      if (const auto* q = std::get_if<eng::QuadCmd>(&cmd))
        for (const eng::PixmapPtr& f : mark.frames)
          if (f && q->src == f) accents.push_back(p.box(*q));
    ASSERT_EQ(accents.size(), 1u);
    const Box a = accents[0];
    // The letter right under the mark's middle.
    const eng::QuadCmd* under = nullptr;
    double gap = 1e9;
    for (const eng::QuadCmd* q : p.glyphs(row.colour)) {
      const Box b = p.box(*q);
      if (b.x1 <= a.cx() && a.cx() <= b.x2 && b.y1 > a.cy() && b.y1 - a.cy() < gap) {
        under = q;
        gap = b.y1 - a.cy();
      }
    }
    ASSERT_NE(under, nullptr) << "no letter under the accent";
    const eng::Font& font = p.s.world().canvas().fonts().get(game::fnt("fnt_resul"));
    const eng::Glyph& g = *font.glyph(row.letter);
    EXPECT_TRUE(under->sx == g.ax && under->sy == g.ay) << "the accent is over another letter";
    EXPECT_LT(gap, 6);  // close above it, not floating
    EXPECT_LE(a.y2, p.box(*under).y1 + 2);  // and not down over its body
  }
}

}  // namespace

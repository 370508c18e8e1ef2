#include "app/screen_mark.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas.hpp"
#include "game/core/texts.hpp"

namespace app {

namespace {

// Sizes in points.
constexpr double kTextSize = 14;  // the line of the small lettering
constexpr double kHeight = 26;
constexpr double kPad = 11;
constexpr double kGap = 6;
constexpr double kDash = 11;
constexpr double kMargin = 8;  // from the picture's edges
constexpr float kAlpha = 0.9f;
// Painted this many times larger and averaged down: the fonts' atlases are made for the
// game's large lettering, and a plain sampling of them this small would break up.
constexpr int kSupersample = 4;

constexpr eng::Color kPill{55, 76, 76};
constexpr eng::Color kWord{250, 90, 90};
constexpr eng::Color kText{255, 239, 204};
// The big word's capitals stand this much taller than the small lettering's.
constexpr double kBigCap = 1.3;
constexpr int kAccentFrame = 2;  // the accent mark's boldest

// The height of a capital above the baseline, in the font's units.
double cap_height(const eng::Font& f) {
  const eng::Glyph* g = f.glyph(U'D');
  return g ? -g->off_y : f.ascent;
}

eng::Pixmap shrink(const eng::Pixmap& big, int k) {
  eng::Pixmap out(big.w / k, big.h / k);
  for (int y = 0; y < out.h; ++y) {
    for (int x = 0; x < out.w; ++x) {
      unsigned sum[4] = {};
      for (int j = 0; j < k; ++j) {
        for (int i = 0; i < k; ++i) {
          const std::uint8_t* p = big.at(x * k + i, y * k + j);
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      }
      std::uint8_t* q = out.at(x, y);
      for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>((sum[c] + k * k / 2) / (k * k));
    }
  }
  return out;
}

}  // namespace

// Where the mark's parts go, in points.
struct ScreenMark::Layout {
  int big_font, small_font;
  const char *word, *rest;
  std::optional<game::Accent> accent;  // on the word's letter
  double big = 1, small = 1;  // the fonts' scales, points per unit
  double cap = 0, baseline = 0;
  double word_w = 0, rest_w = 0, w = 0;
  double accent_x = 0;  // from the word's left
};

ScreenMark::Layout ScreenMark::layout(Kind kind, bool spanish) const {
  const eng::Canvas measure(sprites_, fonts_);
  const int lang = spanish ? 1 : 0;
  const game::Text word = kind == Kind::Demo ? game::Text::Demo : game::Text::Replay;
  Layout l{fonts_.find("fnt_miss"), fonts_.find("fnt_resul"), game::text(word, lang),
           game::text(game::Text::PressAnyKey, lang), game::accent(word, lang)};
  // The capitals of both fonts stand as tall and on one baseline, centred in the pill.
  l.cap = kTextSize * 0.7;
  if (l.small_font >= 0) {
    const eng::Font& f = fonts_.get(l.small_font);
    l.small = kTextSize / f.line_height;
    l.cap = cap_height(f) * l.small;
  }
  if (l.big_font >= 0) l.big = l.cap * kBigCap / cap_height(fonts_.get(l.big_font));
  l.word_w = measure.text_width(l.big_font, l.word) * l.big;
  l.rest_w = measure.text_width(l.small_font, l.rest) * l.small;
  l.w = kPad + l.word_w + kGap + kDash + kGap + l.rest_w + kPad;
  l.baseline = (kHeight + l.cap) / 2;
  if (const auto& a = l.accent) {
    l.accent_x = (measure.text_width(l.big_font, a->word.substr(0, a->letter)) +
                  measure.text_width(l.big_font, a->word.substr(a->letter, 1)) / 2) *
                 l.big;
  }
  return l;
}

const eng::DisplayList& ScreenMark::list(int surface_w, int surface_h, double pixels_per_point,
                                         Kind kind, bool spanish) {
  list_.clear();
  if (surface_w <= 0 || surface_h <= 0 || !(pixels_per_point > 0)) return list_;
  const Layout l = layout(kind, spanish);
  // Smaller only where the picture is too narrow for it.
  const double ppp = std::min(pixels_per_point, surface_w / (l.w + 2 * kMargin));
  const Painted now{kind, spanish};
  if (!picture_ || ppp != painted_ppp_ || painted_ != now) paint(l, ppp);
  painted_ppp_ = ppp;
  painted_ = now;
  const double margin = std::round(kMargin * ppp);
  eng::QuadCmd q;
  q.src = picture_;
  q.sw = picture_->w;
  q.sh = picture_->h;
  q.m = {1, 0, 0, 1, margin, surface_h - margin - picture_->h};
  q.alpha = kAlpha;
  list_.push_back(std::move(q));
  return list_;
}

void ScreenMark::paint(const Layout& l, double ppp) {
  const int w = std::max(1, static_cast<int>(std::ceil(l.w * ppp)));
  const int h = std::max(1, static_cast<int>(std::ceil(kHeight * ppp)));
  eng::Canvas c(sprites_, fonts_);
  c.begin_frame({0, 0, w / ppp, h / ppp}, w * kSupersample, h * kSupersample);
  const double r = kHeight / 2;
  c.rect(r, 0, l.w - r, kHeight, kPill);
  c.circle(r, r, r, kPill);
  c.circle(l.w - r, r, r, kPill);
  double x = kPad;
  if (l.big_font >= 0) {
    c.text(l.big_font, x, l.baseline - fonts_.get(l.big_font).ascent * l.big, l.word,
           eng::HAlign::Left, eng::VAlign::Top, l.big, l.big, 0, kWord);
  }
  if (const int mark = sprites_.find("spr_g"); l.accent && mark >= 0) {
    // The accent stands just over its capital, a third as tall, within the pill.
    const double cap = l.cap * kBigCap;
    c.sprite(mark, kAccentFrame, x + l.accent_x, l.baseline - cap * 1.17, cap / 14, cap / 14, 0, kWord);
  }
  x += l.word_w + kGap;
  const double dash_y = l.baseline - l.cap * 0.45;
  c.rect(x, dash_y - 0.8, x + kDash, dash_y + 0.8, kText);
  x += kDash + kGap;
  if (l.small_font >= 0) {
    c.text(l.small_font, x, l.baseline - fonts_.get(l.small_font).ascent * l.small, l.rest,
           eng::HAlign::Left, eng::VAlign::Top, l.small, l.small, 0, kText);
  }
  eng::Pixmap large(w * kSupersample, h * kSupersample);
  eng::rasterize(c.end_frame(), large);
  picture_ = std::make_shared<eng::Pixmap>(shrink(large, kSupersample));
}

}  // namespace app

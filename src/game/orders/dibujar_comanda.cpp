/*
 * Paints an order into an off-screen image in three passes: measure the pieces, lay all the
 * shadows, then lay the pieces, so that no shadow covers a neighbouring piece. A picture that
 * still exists is kept, even if the order text has changed.
 */
#include "game/orders/dibujar_comanda.hpp"

#include <vector>

#include "game/play/piece_marks.hpp"

namespace game {

namespace {
constexpr eng::Color kShadow{204, 184, 142};
constexpr double kCardW = 80, kAxis = 32;
}  // namespace

void dibujar_comanda(eng::Canvas& c, eng::ImageId& surf, const std::string& order,
                     const std::array<int, 10>& imagen) {
  if (surf != 0 && c.image_exists(surf)) return;
  const int n = static_cast<int>(order.size());
  surf = c.image_create(kCardW, 32.0 * n + 3);
  c.target_image(surf);
  c.clear(eng::kBlack, 0);

  // Each piece's foot: the ones below, at twice their height, less 2 units of overlap each.
  std::vector<int> pics;
  std::vector<double> below;  // S_j: twice the heights of the pieces under piece j
  double s = 0;
  for (const char d : order) {
    // A character outside 1..9 counts as kind 1, which keeps the index inside imagen.
    const int k = d >= '1' && d <= '9' ? d - '0' : 1;
    const int pic = imagen[static_cast<size_t>(k)];
    pics.push_back(pic);
    below.push_back(s);
    s += 2 * (pic >= 0 ? c.sprites().get(pic).h : 0);
  }
  for (int j = 1; j <= n; ++j) {
    const int pic = pics[static_cast<size_t>(j - 1)];
    if (pic < 0) continue;
    c.sprite_flat(pic, 0, kAxis, 32.0 * n - below[static_cast<size_t>(j - 1)] + 2 * (j - 1), 2.3,
                  2.4, 0, kShadow, 1);
  }
  for (int j = 1; j <= n; ++j) {
    const int pic = pics[static_cast<size_t>(j - 1)];
    if (pic < 0) continue;
    // Each foot lies 3 units above its shadow's: with two pieces 16 units high, the shadows stand
    // at 64 and 34, the pieces at 61 and 31.
    const double foot =
        j == 1 ? 32.0 * n - 3 : 32.0 * n - below[static_cast<size_t>(j - 1)] - 1 + 2 * (j - 2);
    c.sprite(pic, 0, kAxis, foot, 2, 2);
    draw_mark(c, pic, kAxis, foot, 2, 2, 0);
  }
  c.target_reset();
}

}  // namespace game

#include "game/orders/crear_comanda.hpp"

#include <cmath>

#include "engine/world.hpp"
#include "game/play/constructor.hpp"
#include "game/play/sushi.hpp"

namespace game {

namespace {

// A rounded draw from 2..9: the end kinds come up half as often as the middle ones.
int rounded_topping(eng::Random& rng) {
  return static_cast<int>(std::lround(rng.random_range(2, 9)));
}

bool coin(eng::Random& rng) { return rng.irandom(1) == 0; }

// The second piece: the topping with the most live pieces; among tied counts each later kind
// takes over with an even chance.
int most_plentiful_topping(eng::Random& rng, const std::array<int, 10>& piezas) {
  int best = kSalmon;
  for (int i = kTuna; i <= kAvocado; ++i) {
    const int n = piezas[static_cast<size_t>(i)];
    const int top = piezas[static_cast<size_t>(best)];
    if (n > top || (n == top && coin(rng))) best = i;
  }
  return best;
}

}  // namespace

int order_size(eng::Random& rng, double dificultad, bool tutorial) {
  if (tutorial) return 2;
  struct Row {
    double dificultad;
    int sizes[5];
  };
  static constexpr Row kSizes[] = {
      {0, {2, 2, 2, 3, 3}},   {1, {2, 3, 3, 3, 4}},   {1.5, {3, 3, 4, 4, 4}},
      {2, {4, 4, 4, 5, 5}},   {2.5, {4, 5, 5, 5, 6}}, {3, {5, 5, 6, 6, 6}},
      {3.5, {6, 6, 6, 6, 6}}, {4, {6, 6, 6, 7, 7}},   {4.5, {6, 6, 7, 7, 7}},
      {5, {7, 7, 7, 7, 7}},
  };
  // The difficulty only takes the listed steps; between them the lower step holds.
  const Row* row = &kSizes[0];
  for (const Row& r : kSizes)
    if (dificultad >= r.dificultad) row = &r;
  return row->sizes[rng.irandom(4)];
}

std::string draw_up_order(eng::Random& rng, const std::array<int, 10>& piezas, int n) {
  // Every kind is drawn whatever the length, so the random sequence does not depend on it.
  int k[8] = {0, kRice, most_plentiful_topping(rng, piezas)};
  k[3] = coin(rng) ? kRice : rounded_topping(rng);
  for (int j = 4; j <= 7; ++j) {
    const bool after_topping = k[j - 1] != kRice;
    if (j % 2 == 0) {
      k[j] = after_topping ? kRice : rounded_topping(rng);
    } else if (after_topping) {
      k[j] = coin(rng) ? kRice : rounded_topping(rng);
    } else {
      k[j] = rounded_topping(rng);
    }
  }
  std::string text;
  for (int j = 1; j <= n && j <= 7; ++j) text += static_cast<char>('0' + k[j]);
  return text;
}

void crear_comanda(eng::World& w, int comandasize) {
  constructor* c = w.find<constructor>();
  if (!c) return;
  c->comanda = Comanda::order(draw_up_order(w.rng(), c->piezas, comandasize));
}

}  // namespace game

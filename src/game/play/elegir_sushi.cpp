#include "game/play/elegir_sushi.hpp"

#include "engine/world.hpp"
#include "game/frontend/sushitran.hpp"
#include "game/play/constructor.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/gancho2.hpp"
#include "game/play/sushi.hpp"

namespace game {

namespace {

// Rice for three draws in four; the fourth is one of nine outcomes, rice among them.
int fever_draw(eng::Random& rng) {
  if (rng.irandom(3) < 3) return kRice;
  const int q = rng.irandom(8);
  return q < 8 ? kSalmon + q : kRice;
}

// The cannon keeps rice and toppings roughly alternating on the tower.
int fever_choice(eng::World& w, const eng::Object& nuevo, const constructor* c) {
  const fantasma* top = w.nearest<fantasma>(180, 0);
  const sushi* near = w.nearest<sushi>(270, 192);
  const bool top_rice = top && kind_of_sprite(top->sprite) == kRice;
  const bool near_rice = near && near != &nuevo && near->tipo == kRice;
  if (top_rice || near_rice) return random_topping(w.rng());
  if (c && c->ultimas == "22") return kRice;
  return fever_draw(w.rng());
}

// A wanted topping is served when none of it is about.
int serve(eng::World& w, const constructor& c, int k) {
  return c.piezas[static_cast<size_t>(k)] == 0 ? k : random_topping(w.rng());
}

// Rice at about half of the pieces about, then what the open order needs next.
int play_choice(eng::World& w, const constructor& c) {
  if (c.piezas[kRice] < w.count<sushi>() / 2) return kRice;
  const int len = c.comanda.length();
  const int p = static_cast<int>(c.pedido);
  if (c.comanda.active() && p >= 1 && p <= len) {
    const int k = c.comanda.digit(p);
    if (k != kRice) return serve(w, c, k);
    if (p + 1 <= len) return serve(w, c, c.comanda.digit(p + 1));
  }
  return random_topping(w.rng());
}

// While the belts fill one piece at a time, odd counts give rice.
int fill_choice(eng::World& w) {
  const auto odd_up_to_nine = [](int n) { return n >= 1 && n <= 9 && n % 2 == 1; };
  if (odd_up_to_nine(w.count<sushitran>()) || odd_up_to_nine(w.count<sushi>())) return kRice;
  return random_topping(w.rng());
}

}  // namespace

int random_topping(eng::Random& rng) { return kSalmon + rng.irandom(7); }

int elegir_sushi(eng::World& w, const eng::Object& nuevo) {
  const constructor* c = w.find<constructor>();
  if (in_fever(w)) return fever_choice(w, nuevo, c);
  if (c && c->in_play()) return play_choice(w, *c);
  return fill_choice(w);
}

}  // namespace game

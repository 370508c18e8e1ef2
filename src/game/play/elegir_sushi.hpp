// elegir_sushi.hpp -- the choice of a new piece's kind: alternating shots in fever, rice at
// about half and the order's next topping in play, rice and toppings by turns while the belts
// are filled.
#pragma once

namespace eng {
class Object;
class Random;
class World;
}  // namespace eng

namespace game {

// The kind 1..9 for `nuevo`, a piece being created (a sushi, or an intro piece). It is already
// in the world and counted in the live totals of its own kind, but not in the director's
// `piezas`; whatever kind it shows so far, it never counts as rice.
int elegir_sushi(eng::World& w, const eng::Object& nuevo);

// One of the eight toppings, each equally likely.
int random_topping(eng::Random& rng);

}  // namespace game

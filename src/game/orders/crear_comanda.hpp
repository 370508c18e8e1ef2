// crear_comanda.hpp -- drawing up a new order: its length by difficulty, and its kinds, which
// start with rice, follow it with the topping most plentiful on the belts, never put rice on
// rice and never stack three toppings in a row.
#pragma once
#include <array>
#include <string>

namespace eng {
class Random;
class World;
}  // namespace eng

namespace game {

// The length 2..7 of the next order at a difficulty; always 2 while a tutorial runs.
int order_size(eng::Random& rng, double dificultad, bool tutorial);

// An order text of n digits (n 2..7), bottom piece first, for the live piece counts `piezas`
// (index = kind, 1..9).
std::string draw_up_order(eng::Random& rng, const std::array<int, 10>& piezas, int n);

// Writes a fresh order of `comandasize` pieces into the session director's `comanda`; leaves
// everything else (its `pedido` is already 1). Without a director it does nothing.
void crear_comanda(eng::World& w, int comandasize);

}  // namespace game

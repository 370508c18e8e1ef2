// dibujar_comanda.hpp -- the order card's picture: the order's pieces at twice their size,
// stacked bottom to top as they must stand on the tower, each over a tan shadow.
#pragma once
#include <array>
#include <string>

#include "engine/canvas.hpp"

namespace game {

// Paints the card of `order` (its digits, bottom piece first) into a new off-screen image of
// 80 x (32 n + 3) units and stores it in `surf`, with imagen[k] the picture of kind k. Does
// nothing while `surf` still exists; the caller frees the image when the card is done.
void dibujar_comanda(eng::Canvas& c, eng::ImageId& surf, const std::string& order,
                     const std::array<int, 10>& imagen);

}  // namespace game

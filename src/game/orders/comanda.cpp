/*
 * Writes the order's text while one is active, otherwise the countdown number.
 */
#include "game/orders/comanda.hpp"

#include "engine/json.hpp"

namespace game {

void Comanda::write(eng::JsonWriter& w) const {
  if (active_) {
    w.value(text_);
  } else {
    w.value(num_);
  }
}

}  // namespace game

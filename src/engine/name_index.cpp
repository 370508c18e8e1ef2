#include "engine/name_index.hpp"

namespace eng {

void NameIds::keep(const AssetName& n, int id) {
  const char* text = n.text().data();
  const std::size_t size = n.text().size();
  if (!text) return;
  for (std::size_t i = n.key() % kSlots;; i = (i + 1) % kSlots) {
    Slot& s = slots_[i];
    if (s.text == text && s.size == size) {
      s.id = id;
      return;
    }
    if (!s.text) {
      // Half full at most, so that a name not kept is told quickly.
      if (used_ >= kSlots / 2) return;
      s = {text, size, id};
      ++used_;
      return;
    }
  }
}

void NameIds::clear() {
  slots_.fill({});
  used_ = 0;
}

}  // namespace eng

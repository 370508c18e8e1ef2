// comanda.hpp -- the order state: a whole number <= 0 while no order is active (a countdown;
// -100 and -90 are tutorial codes) or the text of an active order, one digit per piece kind.
#pragma once
#include <string>

namespace eng {
class JsonWriter;
}

namespace game {

class Comanda {
 public:
  Comanda() = default;
  Comanda(double n) : num_(n) {}  // NOLINT: a countdown reads naturally as a number
  static Comanda order(std::string digits) {
    Comanda c;
    c.text_ = std::move(digits);
    c.active_ = true;
    return c;
  }

  bool active() const { return active_; }  // an order text
  bool is_number() const { return !active_; }
  double number() const { return num_; }   // the countdown (0 when active)
  const std::string& text() const { return text_; }
  int length() const { return static_cast<int>(text_.size()); }
  // Kind at position p (1-based) of the active order, 0 outside it.
  int digit(int p) const {
    return p >= 1 && p <= length() ? text_[static_cast<size_t>(p - 1)] - '0' : 0;
  }
  bool operator==(double n) const { return !active_ && num_ == n; }
  void write(eng::JsonWriter& w) const;

 private:
  double num_ = 0;
  std::string text_;
  bool active_ = false;
};

}  // namespace game

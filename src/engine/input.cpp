#include "engine/input.hpp"

#include <algorithm>

namespace eng {

void Input::key_event(int code, bool down) {
  queue_.push_back({Event::Key, code, down ? 1.0 : 0.0, 0});
}

void Input::pointer_event(int id, double x, double y, bool down) {
  queue_.push_back({down ? Event::PointerDown : Event::PointerUp, id, x, y});
}

void Input::pointer_move(int id, double x, double y) {
  queue_.push_back({Event::PointerMove, id, x, y});
}

void Input::add_virtual_key(int code, double x, double y, double w, double h) {
  vkeys_.push_back({code, x, y, w, h});
}

bool Input::vkey_held(int code) const {
  for (const VKey& k : vkeys_) {
    if (k.code != code) continue;
    for (const Pointer& p : down_) {
      if (p.x >= k.x && p.x < k.x + k.w && p.y >= k.y && p.y < k.y + k.h) return true;
    }
  }
  return false;
}

void Input::sample(const Display& d) {
  std::array<bool, 256> before = held_;
  pressed_.fill(false);
  released_.fill(false);
  p_pressed_ = p_released_ = false;

  // A press and a release inside one frame must both be seen, so every event updates the
  // states and the edges are collected as they happen.
  auto update_keys = [&]() {
    for (int c = 0; c < 256; ++c) {
      const bool now = real_[static_cast<size_t>(c)] || vkey_held(c);
      if (now && !before[static_cast<size_t>(c)]) pressed_[static_cast<size_t>(c)] = true;
      if (!now && before[static_cast<size_t>(c)]) released_[static_cast<size_t>(c)] = true;
      before[static_cast<size_t>(c)] = now;
    }
  };
  for (const Event& e : queue_) {
    switch (e.kind) {
      case Event::Key:
        if (valid(e.code)) real_[static_cast<size_t>(e.code)] = e.x != 0;
        break;
      case Event::PointerDown: {
        auto it = std::find_if(down_.begin(), down_.end(), [&](const Pointer& p) { return p.id == e.code; });
        if (it == down_.end()) down_.push_back({e.code, e.x, e.y});
        if (e.code == 0) {
          p_dx_ = e.x;
          p_dy_ = e.y;
          if (!p_held_) p_pressed_ = true;
          p_held_ = true;
        }
        break;
      }
      case Event::PointerUp:
        std::erase_if(down_, [&](const Pointer& p) { return p.id == e.code; });
        if (e.code == 0) {
          p_dx_ = e.x;
          p_dy_ = e.y;
          if (p_held_) p_released_ = true;
          p_held_ = false;
        }
        break;
      case Event::PointerMove:
        for (Pointer& p : down_) {
          if (p.id == e.code) {
            p.x = e.x;
            p.y = e.y;
          }
        }
        if (e.code == 0) {
          p_dx_ = e.x;
          p_dy_ = e.y;
        }
        break;
    }
    update_keys();
  }
  queue_.clear();
  update_keys();
  for (int c = 0; c < 256; ++c) held_[static_cast<size_t>(c)] = before[static_cast<size_t>(c)];

  d.to_stage(p_dx_, p_dy_, p_ux_, p_uy_);
}

void Input::reset() {
  queue_.clear();
  down_.clear();
  real_.fill(false);
  held_.fill(false);
  pressed_.fill(false);
  released_.fill(false);
  p_held_ = p_pressed_ = p_released_ = false;
}

}  // namespace eng

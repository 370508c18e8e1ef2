/*
 * Turns queued key and pointer events into held, pressed and released states for each frame. The
 * platform side fills queue_ and tells the listener at once; sample() later replays the queue in
 * order, changing the raw state (real_, down_ and the primary pointer) and then the key states
 * made from it. Keys are tracked twice: by themselves in key_, and in all_ merged with touch areas
 * and the pad's A button.
 */
#include "engine/input.hpp"

#include <algorithm>

namespace eng {

void Input::key_event(int code, bool down) {
  // For a key, x carries the state: 1 down, 0 up.
  queue_.push_back({Event::Key, code, down ? 1.0 : 0.0, 0});
  if (listener_) listener_->key(code, down);
}

void Input::pointer_event(int id, double x, double y, bool down) {
  queue_.push_back({down ? Event::PointerDown : Event::PointerUp, id, x, y});
  if (listener_) listener_->pointer(id, x, y, down ? InputListener::Phase::Down : InputListener::Phase::Up);
}

void Input::pointer_move(int id, double x, double y) {
  queue_.push_back({Event::PointerMove, id, x, y});
  if (listener_) listener_->pointer(id, x, y, InputListener::Phase::Move);
}

void Input::release_all() {
  for (int c = 0; c < 256; ++c)
    if (real_[static_cast<size_t>(c)]) key_event(c, false);
  for (const Pointer& p : down_) pointer_event(p.id, p.x, p.y, false);
  // After a click within one frame the primary pointer is still held while down_ no longer lists
  // it, so the loop above would miss it.
  if (p_held_ && std::none_of(down_.begin(), down_.end(), [](const Pointer& p) { return p.id == 0; }))
    pointer_event(0, p_dx_, p_dy_, false);
}

void Input::add_virtual_key(int code, double x, double y, double w, double h) {
  vkeys_.push_back({code, x, y, w, h});
}

void Input::clear_virtual_keys() {
  // The next sample() updates these codes; without that, a key held by a touch in a removed area
  // would stay held.
  for (const VKey& k : vkeys_) stale_codes_.push_back(k.code);
  vkeys_.clear();
}

bool Input::vkey_held(int code) const {
  for (const VKey& k : vkeys_) {
    if (k.code != code) continue;
    for (const Pointer& p : down_) {
      // The right and bottom edges are left out, so a touch on the border between two adjoining
      // areas holds one of them, not both.
      if (p.x >= k.x && p.x < k.x + k.w && p.y >= k.y && p.y < k.y + k.h) return true;
    }
  }
  return false;
}

bool Input::merged(int code) const {
  const auto c = static_cast<size_t>(code);
  return real_[c] || vkey_held(code) || (code == kKeyUp && real_[kPadA]);
}

void Input::States::begin() {
  pressed.fill(false);
  released.fill(false);
}

void Input::States::update(int code, bool now) {
  const auto c = static_cast<size_t>(code);
  // A repeated down event for a key already held makes no new press.
  if (now && !held[c]) pressed[c] = true;
  if (!now && held[c]) released[c] = true;
  held[c] = now;
}

void Input::update(int code) {
  if (!valid(code)) return;
  key_.update(code, real_[static_cast<size_t>(code)]);
  all_.update(code, merged(code));
}

void Input::sample(const Display& d) {
  key_.begin();
  all_.begin();
  p_pressed_ = p_released_ = false;
  // Last frame's click is let go before the queue is replayed, so a new press in this frame counts
  // as a press of its own: released and pressed are then both true.
  if (p_release_due_) {
    p_release_due_ = false;
    p_held_ = false;
    p_released_ = true;
  }

  // A press and a release inside one frame must both be seen, so every event updates the
  // states and the edges are collected as they happen. Between samples the states match what
  // they were made of, so only the codes that an event (or a change of touch areas since the
  // last sample) can touch are updated: the event's key, or every touch area's.
  bool first = true;
  auto update_after = [&](const Event* e) {
    if (first) {
      first = false;
      for (const int c : stale_codes_) update(c);
      stale_codes_.clear();
      for (const VKey& k : vkeys_) update(k.code);
    }
    if (!e) return;
    if (e->kind != Event::Key) {
      for (const VKey& k : vkeys_) update(k.code);
    } else {
      update(e->code);
      // merged() makes kKeyUp depend on kPadA, so it has to be updated though it had no event
      // itself.
      if (e->code == kPadA) update(kKeyUp);
    }
  };
  for (const Event& e : queue_) {
    switch (e.kind) {
      case Event::Key:
        if (valid(e.code)) real_[static_cast<size_t>(e.code)] = e.x != 0;
        if (e.x != 0) source_ = e.code >= kPadA ? Source::Pad : Source::Keys;
        break;
      case Event::PointerDown: {
        source_ = Source::Pointer;
        auto it = std::find_if(down_.begin(), down_.end(), [&](const Pointer& p) { return p.id == e.code; });
        if (it == down_.end()) down_.push_back({e.code, e.x, e.y});
        if (e.code == 0) {
          p_dx_ = e.x;
          p_dy_ = e.y;
          if (!p_held_) p_pressed_ = true;
          p_held_ = true;
          p_release_due_ = false;  // pressed again before a deferred release: one long press
        }
        break;
      }
      case Event::PointerUp:
        std::erase_if(down_, [&](const Pointer& p) { return p.id == e.code; });
        if (e.code == 0) {
          p_dx_ = e.x;
          p_dy_ = e.y;
          // p_pressed_ is cleared at the start of each sample, so here it means that the press
          // came in this same frame.
          if (p_held_ && p_pressed_) {
            p_release_due_ = true;  // the click stays held for this frame
          } else if (p_held_) {
            p_released_ = true;
            p_held_ = false;
          }
        }
        break;
      case Event::PointerMove:
        // A pointer that is not down, such as a hovering mouse, matches nothing here, but id 0
        // still moves the primary position below.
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
    update_after(&e);
  }
  queue_.clear();
  // In a frame without events this is the first call, which brings the states in line with changed
  // touch areas.
  update_after(nullptr);

  // Done even when no event came, as the view may have changed under a resting pointer.
  d.to_stage(p_dx_, p_dy_, p_ux_, p_uy_);
}

// Touch areas, the listener and the pointer's position are kept.
void Input::reset() {
  queue_.clear();
  stale_codes_.clear();
  down_.clear();
  real_.fill(false);
  key_ = States{};
  all_ = States{};
  p_held_ = p_pressed_ = p_released_ = p_release_due_ = false;
}

}  // namespace eng

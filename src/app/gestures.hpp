// gestures.hpp -- a person's gestures kept from the game while it is not theirs (the demo
// plays, a run is watched): everything they do then is swallowed, and each key, button or
// finger they press meanwhile stays swallowed until it is let go, so that the game never sees
// the end of a gesture that began before it had the player.
#pragma once
#include <cstdint>
#include <vector>

namespace app {

class Gestures {
 public:
  // Where a person's input came from, with the platform's id for it (a key, a mouse button, a
  // finger, a pad's button or stick), and what it did.
  enum class Device { Key, Mouse, Finger, Pad };
  enum class Phase { Press, Move, Release };

  // The game is not the person's: the input is swallowed, what it presses noted until let go.
  void swallow(Device d, std::int64_t id, Phase p);
  // The game is the person's again: whether it may have this input (not while it belongs to a
  // gesture pressed while swallowing).
  bool passes(Device d, std::int64_t id, Phase p);

 private:
  struct Held {
    Device device;
    std::int64_t id;
  };
  std::vector<Held>::iterator find(Device d, std::int64_t id, Phase p);

  std::vector<Held> held_;  // pressed while swallowing, not yet let go
};

}  // namespace app

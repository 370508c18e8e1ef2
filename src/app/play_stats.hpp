// play_stats.hpp -- the figures of a run, read from the game after every frame: sessions and
// their scores, pieces placed and how many perfectly, orders finished and broken, fevers, and
// the lives lost by cause, dives that came up empty. What `--autoplay --headless` prints at the
// end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace app {

class PlayStats {
 public:
  // Looks at the game after a frame.
  void observe(const eng::World& w);

  // One session's counters, as its director ends them.
  struct Session {
    double points = 0, pieces = 0, perfect = 0, orders = 0;
  };
  // Sessions that reached the results screen, in order.
  const std::vector<Session>& finished() const { return finished_; }
  // The session under way (no results screen yet), if any piece was placed in it.
  const Session& current() const { return current_; }
  int orders_broken() const { return broken_; }
  int fevers() const { return fevers_; }
  // Dives of the claw, and those that came back up without a piece.
  int dives() const { return dives_; }
  int empty_dives() const { return empty_dives_; }
  enum Cause { Idle, OrderTimeout, Misplaced, Dropped, kCauses };
  int lives_lost(Cause c) const { return lost_[c]; }
  // The figures as a few lines of text (the score's mean and best count the session under
  // way at its score so far).
  std::string summary(long frames) const;

 private:
  std::vector<Session> finished_;
  Session current_;
  bool results_ = false;          // the current stage shows the results screen
  std::uint64_t director_ = 0;    // the director being followed (one per stage build)
  std::uint64_t fondo_ = 0;
  double vida_ = 3;
  bool idle_due_ = false;         // the idle clock runs out in the next frame
  bool timeout_due_ = false;      // an unopened order times out in the next frame
  int fallo_ = 0;                 // tumbling misplaced pieces
  bool fever_ = false;
  bool diving_ = false;
  bool broken_seen_ = false;      // the active order's break is counted
  int broken_ = 0, fevers_ = 0, dives_ = 0, empty_dives_ = 0;
  int lost_[kCauses] = {};
};

}  // namespace app

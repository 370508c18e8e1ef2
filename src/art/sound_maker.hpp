// sound_maker.hpp -- makes the game's sounds for a mixer without holding up the launch: every
// name is registered at once (ids in name order, as if all were made), and the sounds are then
// rendered most needed first (the title's music, the menu's clicks, the machinery of play) on
// worker threads, or, in a build without threads, one at a time as idle work and at once
// whenever one is asked for first. A sound asked for before it is made still starts on time:
// the mixer waits for its samples (see mixer.hpp).
#pragma once
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/mixer.hpp"

namespace art {

class SoundMaker {
 public:
  // Starts making every sound into `m`, which must outlive this. `threads` 0 makes them only
  // through make_next() and on demand.
  SoundMaker(eng::Mixer& m, int threads);
  ~SoundMaker();  // stops the workers after the sounds they are making; unhooks the mixer
  SoundMaker(const SoundMaker&) = delete;
  SoundMaker& operator=(const SoundMaker&) = delete;

  // Makes the most needed sound not yet made, on the calling thread; false once none is left.
  bool make_next();
  // Whether every sound has been made.
  bool done() const { return left_.load() == 0; }

  // The worker threads a build can spare for this: none without threads, else a few.
  static int default_threads();
  // The worker threads that did start (fewer than asked where the system had no more): with
  // none, make_next() is the only way the sounds are made ahead of their first use.
  int workers() const { return static_cast<int>(workers_.size()); }

 private:
  void make(int recipe);      // renders recipe `recipe` if nobody has claimed it yet
  void work();                // a worker's loop

  eng::Mixer& mixer_;
  std::vector<int> ids_;                         // mixer id by recipe
  std::vector<int> order_;                       // recipes, most needed first
  std::unique_ptr<std::atomic<bool>[]> claimed_; // by recipe
  std::atomic<size_t> next_{0};                  // into order_
  std::atomic<int> left_;
  std::atomic<bool> stop_{false};
  std::vector<std::thread> workers_;
};

}  // namespace art

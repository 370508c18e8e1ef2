// paths.cpp -- the game's paths.
#include "art/paths.hpp"

#include "engine/path.hpp"

namespace art {

namespace {

// The flight of the title stall's end pieces, relative to where they start: a short hop up
// and out, then a fall out of the title view. pth_tran goes left, pth_tran2 is its mirror,
// so both take the same time.
eng::Path tran_flight(double side) {
  constexpr int kSteps = 16;
  constexpr double kOut = 65, kUp = 70, kDrop = 120;
  eng::Path p;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps;
    p.points.push_back({side * kOut * t, -kUp * t + kDrop * t * t});
  }
  return p;
}

}  // namespace

void build_paths(eng::PathBank& bank) {
  bank.add("pth_tran", tran_flight(-1));
  bank.add("pth_tran2", tran_flight(1));
}

}  // namespace art

// piece_forecast.hpp -- what the built-in player foresees: where each piece on the belts will
// be in the frames to come (along its belt, hopping off its end onto the belt below, until it
// falls out of the stage), worked out by the belts' own rules; and where a piece let go over
// the tower will come down.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/types.hpp"

namespace eng {
class World;
}

namespace game {
class constructor;
class sushi;
}  // namespace game

namespace app {

class PieceForecast {
 public:
  struct Track {
    std::uint64_t piece;          // the piece's id
    std::vector<eng::Vec2> at;    // its position after each frame from the forecast's making
    std::vector<bool> on_belt;    // standing on a belt then
  };
  // Foresees the free pieces (on the belts, hopping or falling onto them) `frames` ahead of
  // frame `now`.
  void make(const eng::World& w, const game::constructor& c, int frames, long now);
  // Whether the forecast made earlier still holds at frame `now`: no piece has come or gone,
  // none has been taken, the belts have not been set running, and it is recent.
  bool holds(const eng::World& w, const game::constructor& c, long now) const;
  // Moves the forecast on to frame `now`: what follows is counted from there.
  void catch_up(long now) { shift_ = static_cast<size_t>(now - made_); }

  const std::vector<Track>& tracks() const { return tracks_; }
  // The frames of the track still ahead, and the piece's position and footing after t of them.
  size_t span(const Track& t) const { return t.at.size() > shift_ ? t.at.size() - shift_ : 0; }
  eng::Vec2 at(const Track& t, size_t i) const { return t.at[i + shift_]; }
  bool on_belt(const Track& t, size_t i) const { return t.on_belt[i + shift_]; }
  // Is the track's piece, after t frames, the one nearest the point (x, y)? (The claw takes
  // the nearest piece, the first made among equals.) Pieces not foreseen count where they are.
  bool nearest(const eng::World& w, const Track& track, size_t t, double x, double y) const;

 private:
  void follow(const eng::World& w, const game::constructor& c, const game::sushi& p, int frames);
  std::vector<Track> tracks_;
  long made_ = -1000;
  size_t shift_ = 0;
  int pieces_ = 0;       // live pieces when it was made
  double mover_ = 0;     // the belts' run then
};

// Where a piece let go now at x0, thrown right at `throw_speed`, lands: its drift toward the
// tower's axis, the throw's friction and gravity, down to the tower top (which scrolls down
// while the tower has scroll to do) or, with no tower yet, the base's floor.
double predict_landing(const eng::World& w, const game::sushi& p, double x0, double throw_speed);

}  // namespace app

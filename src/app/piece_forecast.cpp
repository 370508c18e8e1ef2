/*
 * Foresees where pieces will be by running their motion ahead frame by frame. PieceForecast::make
 * stores a track for each free piece still in the belt zone, holds tells whether those tracks can
 * still be used, and nearest compares pieces at a future frame, so make has to come first. The
 * order of steps in follow decides its result and must match the piece's own step. predict_landing
 * stands apart: it follows one thrown piece down to the surface below and keeps no state.
 */
#include "app/piece_forecast.hpp"

#include <algorithm>
#include <optional>

#include "engine/world.hpp"
#include "game/core/globals.hpp"
#include "game/play/constructor.hpp"
#include "game/play/fantasma.hpp"
#include "game/play/piece_motion.hpp"
#include "game/play/stage_layout.hpp"
#include "game/play/suelo.hpp"
#include "game/play/sushi.hpp"
#include "game/play/transportar_dcha.hpp"

namespace app {

namespace {

namespace piece = game::piece;

// A forecast is made again this often: small differences (a piece's squash) do not add up.
constexpr long kFreshFor = 15;

// A block's box relative to its position (floor blocks and belt blocks are alike).
template <class T>
eng::Box block_box(const eng::World& w) {
  // One live block is measured for all of its type; with none in the world, a plain kBlock square
  // stands in.
  const T* b = w.find<T>();
  const auto box = b ? w.bbox(*b, 0, 0) : std::nullopt;
  return box ? *box : eng::Box{0, 0, game::kBlock, game::kBlock};
}

struct Belt {
  double y;
  int dir;            // +1 runs right, -1 left
  double x0, x1;      // its blocks
  double floor0, floor1;  // its floor blocks (one block short of the downstream end)
};

// Belts alternate, even indexes running right. The floor stops a block early at the downstream
// end, so a piece runs out of floor there and falls.
std::vector<Belt> belts() {
  std::vector<Belt> out;
  for (int i = 0; i < 5; ++i) {
    const bool right = i % 2 == 0;
    const double x0 = right ? game::kRightBeltX0 : game::kLeftBeltX0;
    const double x1 = right ? game::kRightBeltX1 : game::kLeftBeltX1;
    out.push_back({game::kBeltY[i], right ? 1 : -1, x0, x1, right ? x0 : x0 + game::kBlock,
                   right ? x1 - game::kBlock : x1});
  }
  return out;
}

}  // namespace

// Stores the frame, piece count and mover that holds later compares. The count covers all pieces,
// also those follow gives no track.
void PieceForecast::make(const eng::World& w, const game::constructor& c, int frames, long now) {
  tracks_.clear();
  made_ = now;
  shift_ = 0;
  pieces_ = w.count<game::sushi>();
  mover_ = c.mover;
  for (const game::sushi* p : w.all<game::sushi>()) follow(w, c, *p, frames);
}

bool PieceForecast::holds(const eng::World& w, const game::constructor& c, long now) const {
  // The mover is expected to lose 1 a frame. Stored as 20, it may be at most 15 five frames later;
  // a higher value means it was set again, and the tracks are too short on belt travel.
  if (now - made_ >= kFreshFor || w.count<game::sushi>() != pieces_ ||
      c.mover > std::max(0.0, mover_ - static_cast<double>(now - made_))) {
    return false;
  }
  for (const Track& t : tracks_) {
    const auto* p = static_cast<const game::sushi*>(w.get(t.piece));
    if (!p || p->agarrado != 0) return false;
  }
  return true;
}

// The piece's own step, for a free piece: friction, standing on a floor (hopping at a belt's
// end, travelling with the belt) or falling, then its speeds.
void PieceForecast::follow(const eng::World& w, const game::constructor& c, const game::sushi& p,
                           int frames) {
  if (p.agarrado != 0 || p.x >= piece::kBeltZone) return;
  const auto pb = w.bbox(p, 0, 0);
  if (!pb) return;
  static const std::vector<Belt> kBelts = belts();
  const eng::Box fb = block_box<game::suelo>(w), bb = block_box<game::transportar_dcha>(w);
  const auto on_blocks = [&](const Belt& b, double px, double py) {
    return px >= b.x0 + bb.left && px < b.x1 - game::kBlock + bb.right && py >= b.y + bb.top &&
           py < b.y + bb.bottom;
  };
  // Entry 0 is the present position, so entry f is the place after f frames.
  Track t{p.id(), {{p.x, p.y}}, {false}};
  double x = p.x, y = p.y, hs = p.hspeed, vs = p.vspeed, mover = c.mover;
  for (int f = 1; f <= frames; ++f) {
    if (mover > 0) mover -= 1;
    hs = piece::friction(hs);
    // Looks one unit below the next position, so a floor is found before the piece sinks into it.
    const double test_y = y + 1 + vs;
    const Belt* floor = nullptr;
    for (const Belt& b : kBelts) {
      if (x + pb->left < b.floor1 - game::kBlock + fb.right && b.floor0 + fb.left < x + pb->right &&
          test_y + pb->top < b.y + fb.bottom && b.y + fb.top < test_y + pb->bottom) {
        floor = &b;
        break;
      }
    }
    bool standing = false;
    if (floor && x < piece::kBeltZone) {
      // Landing cancels both speeds, including the friction result above; only the hop below sets
      // them again.
      hs = vs = 0;
      const Belt& b = *floor;
      // On the belt here but no longer p.ancho further along: the piece is at the end and hops
      // off.
      if (on_blocks(b, x, y + 1) && !on_blocks(b, x + b.dir * p.ancho, y + 1)) {
        hs = piece::kHopSpeed * b.dir;
        vs = piece::kHopRise;
      }
      y = b.y;
      const double dir = on_blocks(b, x, y + 1) ? b.dir : 0;
      x += piece::belt_travel(dir, mover, c.dificultad);
      standing = vs == 0;
    } else if (!floor) {
      vs += piece::kGravity;
    }
    x += hs;
    y += vs;
    // A track ends here, so tracks differ in length and nearest must check the span before reading
    // one.
    if (y > piece::kStageBottom) break;
    t.at.push_back({x, y});
    t.on_belt.push_back(standing);
  }
  tracks_.push_back(std::move(t));
}

bool PieceForecast::nearest(const eng::World& w, const Track& track, size_t t, double x,
                            double y) const {
  const auto dist = [&](eng::Vec2 p) { return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y); };
  const double mine = dist(at(track, t));
  const auto beats = [&](double d, std::uint64_t id) {
    // Equal distances go to the lower id, so two pieces never both count as nearest.
    return d < mine || (d == mine && id < track.piece);
  };
  int foreseen = 0;
  for (const Track& o : tracks_) {
    if (&o == &track) continue;
    ++foreseen;
    if (t < span(o) && beats(dist(at(o, t)), o.piece)) return false;
  }
  // When every piece has a track, the comparison is complete. Otherwise those without one are
  // judged by where they are now.
  if (foreseen + 1 == w.count<game::sushi>()) return true;
  for (const game::sushi* o : w.all<game::sushi>()) {
    if (o->agarrado == 0 && o->x < piece::kBeltZone) continue;  // foreseen (or leaving)
    if (beats(dist({o->x, o->y}), o->id())) return false;
  }
  return true;
}

// Returns the x at which a piece released at x0 meets the surface, or the x reached after 600
// frames if it never does.
double predict_landing(const eng::World& w, const game::sushi& p, double x0, double throw_speed) {
  double surface, scroll = 0;
  if (const game::fantasma* top = w.nearest<game::fantasma>(180, 0)) {
    const auto box = w.bbox(*top);
    surface = box ? box->top : top->y - 13;
    if (const auto* c = w.find<game::constructor>()) scroll = c->bajar;
  } else {
    const game::suelo* floor = w.nearest<game::suelo>(228, game::kBaseFloorY);
    const auto box = floor ? w.bbox(*floor) : std::nullopt;
    surface = box ? box->top : game::kBaseFloorY;
  }
  const auto box = w.bbox(p, 0, 0);
  const double bottom = box ? box->bottom : 0;
  double x = x0, y = p.y, hs = throw_speed, vs = 0;
  for (int i = 0; i < 600; ++i) {
    x = piece::drift(x, game::g.guide);
    hs = piece::friction(hs);
    // The surface sinks one unit a frame until it has moved by scroll: with scroll 10 it is 3
    // lower at i = 3 and stays 10 lower from i = 10.
    if (y + 1 + vs + bottom >= surface + std::min<double>(i, scroll)) return x;
    vs += piece::kGravity;
    x += hs;
    y += vs;
  }
  return x;
}

}  // namespace app

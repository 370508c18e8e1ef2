/*
 * Derives a run's statistics by comparing the world with what was seen one frame before. observe
 * must follow each frame in turn, since a lost life, a dive's end or a fever's start shows only as
 * a difference between two calls. Session scores are copied from the director, while lives, dives,
 * fevers and broken orders add up over the whole run, and summary joins both into text.
 */
#include "app/play_stats.hpp"

#include <algorithm>
#include <cstdio>

#include "app/frozen_lookup.hpp"
#include "engine/world.hpp"
#include "game/kinds.hpp"
#include "game/orders/exc.hpp"
#include "game/play/constructor.hpp"
#include "game/play/fallo2.hpp"
#include "game/play/gancho2.hpp"
#include "game/stage/fondo.hpp"

namespace app {

void PlayStats::observe(const eng::World& w) {
  const auto* c = any_of<game::constructor>(w);
  const auto* f = any_of<game::fondo>(w);
  const auto* claw = any_of<game::gancho2>(w);
  if (!c || !f || !claw) return;

  // A session replaced before its results screen is dropped here, though its dives and lost lives
  // stay in the totals.
  if (c->id() != director_) {  // a new stage build: the last one's session is over
    if (results_) finished_.push_back(current_);
    current_ = {};
    results_ = false;
    broken_seen_ = false;
    director_ = c->id();
  }
  // Taking the new fondo's vida as the baseline keeps a change of fondo from counting as lost
  // lives.
  if (f->id() != fondo_) {
    fondo_ = f->id();
    vida_ = f->vida;
  }
  current_ = {c->cuenta, c->cuentapiezas, c->cuentaperfe, c->cuentacomandas};
  results_ = results_ || game::on_results(w);

  const int fallo = w.count<game::fallo2>();
  if (f->vida < vida_) {
    // Both due flags were set by the previous call, before this frame moved the clocks. With
    // neither set, fallo going from 0 to 1 while vida falls from 3 to 2 adds one to Misplaced.
    const Cause cause = idle_due_      ? Idle
                        : timeout_due_ ? OrderTimeout
                        : fallo > fallo_ ? Misplaced
                                         : Dropped;
    lost_[cause] += static_cast<int>(vida_ - f->vida);
  }
  vida_ = f->vida;
  fallo_ = fallo;

  const bool diving = claw->gancho == game::ClawState::Diving;
  if (diving_ && !diving) {
    ++dives_;
    if (claw->pinza != 1) ++empty_dives_;
  }
  diving_ = diving;

  const bool fever = claw->in_fever();
  if (fever && !fever_) ++fevers_;
  fever_ = fever;

  // The flag holds until the order is no longer active, so one that stays broken for 50 frames
  // counts once.
  if (c->comanda.active() && c->pedido < 0) {
    if (!broken_seen_) ++broken_;
    broken_seen_ = true;
  } else if (!c->comanda.active()) {
    broken_seen_ = false;
  }

  idle_due_ = c->timer[2] == 1;
  const auto* e = any_of<game::exc>(w);
  timeout_due_ = e && e->timer[0] == 1 && c->comanda == 0;
}

std::string PlayStats::summary(long frames) const {
  // Every session counts, the one under way at its score so far.
  std::vector<Session> all = finished_;
  // With two finished sessions and a third holding 5 pieces, the mean divides by 3 while the text
  // says 2 finished.
  if (results_ || current_.pieces > 0) all.push_back(current_);
  const size_t done = finished_.size() + (results_ ? 1 : 0);
  Session sum;
  double best = 0;
  for (const Session& s : all) {
    sum.points += s.points;
    sum.pieces += s.pieces;
    sum.perfect += s.perfect;
    sum.orders += s.orders;
    best = std::max(best, s.points);
  }
  int lost = 0;
  for (int n : lost_) lost += n;

  char buf[1024];
  std::snprintf(
      buf, sizeof buf,
      "autoplay over %ld frames\n"
      "  sessions        %zu finished%s\n"
      "  score           mean %.1f, best %.0f\n"
      "  pieces placed   %.0f, perfect %.1f%%\n"
      "  orders          %.0f finished, %d broken\n"
      "  fevers          %d\n"
      "  dives           %d, %d came up empty\n"
      "  lives lost      %d: idle %d, order timeout %d, misplaced %d, dropped %d\n",
      frames, done, all.size() > done ? ", one under way" : "",
      all.empty() ? 0.0 : sum.points / static_cast<double>(all.size()), best, sum.pieces,
      sum.pieces > 0 ? 100.0 * sum.perfect / sum.pieces : 0.0, sum.orders, broken_, fevers_, dives_, empty_dives_, lost,
      lost_[Idle], lost_[OrderTimeout], lost_[Misplaced], lost_[Dropped]);
  return buf;
}

}  // namespace app

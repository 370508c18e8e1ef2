#include "engine/world.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Sorts a list that is nearly in order already; equal elements keep their order. An element out
// of place (most often one just made, at the end) finds its place in the sorted part by halving:
// it may have far to go.
template <class T, class Before>
void sort_by_depth(std::vector<T>& v, Before before) {
  if (v.empty()) return;
  for (auto i = v.begin() + 1; i != v.end(); ++i)
    if (before(*i, i[-1])) std::rotate(std::upper_bound(v.begin(), i, *i, before), i, i + 1);
}

}  // namespace

World::World(Canvas& canvas, Mixer& mixer, Clock& clock, Input& input, const PathBank& paths)
    : canvas_(canvas), mixer_(mixer), clock_(clock), input_(input), paths_(paths),
      particles_(std::make_unique<Particles>(rng_, canvas.sprites())) {}

World::~World() = default;

// --- objects ---

void World::adopt(std::unique_ptr<Object> obj, int kind, double x, double y) {
  Object* raw = obj.get();
  raw->world_ = this;
  raw->kind_ = kind;
  raw->id_ = next_id_++;
  raw->x = x;
  raw->y = y;
  if (static_cast<int>(by_kind_.size()) <= kind) by_kind_.resize(static_cast<size_t>(kind) + 1);
  by_kind_[static_cast<size_t>(kind)].push_back(raw);
  by_id_[raw->id_] = raw;
  objects_.push_back(std::move(obj));
  draw_order_.push_back(raw);  // its place is found when the frame draws
  raw->on_create();
}

Object* World::get(std::uint64_t id) const {
  auto it = by_id_.find(id);
  return it != by_id_.end() && !it->second->removed_ ? it->second : nullptr;
}

Object* World::nearest_of(int kind, double px, double py, const Object* skip) const {
  Object* best = nullptr;
  double best_d = std::numeric_limits<double>::infinity();
  for (Object* o : list(kind)) {
    if (!usable(o) || o == skip) continue;
    const double d = (o->x - px) * (o->x - px) + (o->y - py) * (o->y - py);
    if (d < best_d) {
      best_d = d;
      best = o;
    }
  }
  return best;
}

int World::count_of(int kind) const {
  int n = 0;
  for (Object* o : list(kind)) n += usable(o);
  return n;
}

std::vector<Object*> World::all_of(int kind) const {
  std::vector<Object*> out;
  for (Object* o : list(kind))
    if (!o->removed_) out.push_back(o);
  return out;
}

std::vector<Object*> World::snapshot() const {
  std::vector<Object*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_)
    if (!o->removed_) out.push_back(o.get());
  return out;
}

// --- collisions ---

// A sprite's collision box about its origin, unscaled. Sprites never change once in the bank,
// so each is worked out once, by the first lookup after it was added.
void World::add_boxes() const {
  for (int i = static_cast<int>(boxes_.size()); i < sprites().size(); ++i) {
    const Sprite& s = sprites().get(i);
    boxes_.push_back({s.box.left - s.origin_x, s.box.top - s.origin_y, s.box.right - s.origin_x,
                      s.box.bottom - s.origin_y});
  }
}

namespace {

// The extent of a box about an origin, scaled (a negative scale mirrors it), placed at `at`.
inline void span(double lo, double hi, double scale, double at, double& from, double& to) {
  double a = lo * scale, b = hi * scale;
  if (a > b) std::swap(a, b);
  from = at + a;
  to = at + b;
}

}  // namespace

std::optional<Box> World::bbox(const Object& o, double ax, double ay) const {
  boxes_ready();
  const Box* rel = box_about_origin(o);
  if (!rel) return std::nullopt;
  Box b;
  span(rel->left, rel->right, o.xscale, ax, b.left, b.right);
  span(rel->top, rel->bottom, o.yscale, ay, b.top, b.bottom);
  return b;
}

bool World::overlaps(const Object& a, double ax, double ay, const Object& b) const {
  const auto ba = bbox(a, ax, ay), bb = bbox(b);
  return ba && bb && ba->overlaps(*bb);
}

// The lookups below test each object across first and down only if that overlaps.
Object* World::place_of(int kind, const Object& self, double ax, double ay) const {
  const auto me = bbox(self, ax, ay);  // makes the boxes ready
  if (!me) return nullptr;
  for (Object* o : list(kind)) {
    if (!usable(o) || o == &self) continue;
    const Box* rel = box_about_origin(*o);
    if (!rel) continue;
    double l, r, t, b;
    span(rel->left, rel->right, o->xscale, o->x, l, r);
    if (!(me->left < r && l < me->right)) continue;
    span(rel->top, rel->bottom, o->yscale, o->y, t, b);
    if (me->top < b && t < me->bottom) return o;
  }
  return nullptr;
}

Object* World::at_point_of(int kind, double px, double py) const {
  boxes_ready();
  for (Object* o : list(kind)) {
    if (!usable(o)) continue;
    const Box* rel = box_about_origin(*o);
    if (!rel) continue;
    double l, r, t, b;
    span(rel->left, rel->right, o->xscale, o->x, l, r);
    if (!(px >= l && px < r)) continue;
    span(rel->top, rel->bottom, o->yscale, o->y, t, b);
    if (py >= t && py < b) return o;
  }
  return nullptr;
}

// --- paths ---

void World::path_start(Object& o, int path, double speed, bool relative) {
  o.path = path;
  o.path_pos = 0;
  o.path_speed = speed;
  const Vec2 p0 = paths_.get(path).at(0);
  o.path_ox = relative ? o.x - p0.x : 0;
  o.path_oy = relative ? o.y - p0.y : 0;
  o.x = p0.x + o.path_ox;
  o.y = p0.y + o.path_oy;
}

// --- freezing ---

void World::deactivate_all_except(const Object* keep) {
  for (const auto& o : objects_)
    if (o.get() != keep) o->active_ = false;
}

void World::activate_all() {
  for (const auto& o : objects_) o->active_ = true;
}

// --- structure ---

void World::rebuild_stage(Object* survivor) {
  pending_ = Pending::Rebuild;
  survivor_ = survivor ? survivor->id_ : 0;
}

void World::restart_game() { pending_ = Pending::Restart; }

void World::randomize() { rng_.seed(build_seed_); }

void World::build() {
  ++builds_;
  if (next_seed_) {
    build_seed_ = *next_seed_;
    next_seed_.reset();
  } else if (fixed_seed_) {
    build_seed_ = *fixed_seed_ + static_cast<std::uint64_t>(builds_);
  } else {
    build_seed_ = static_cast<std::uint64_t>(clock_.now_ms());
  }
  randomize();
  if (builder_) builder_(*this);
}

void World::discard_all_except(Object* keep) {
  std::vector<std::unique_ptr<Object>> kept;
  for (auto& o : objects_)
    if (o.get() == keep) kept.push_back(std::move(o));
  objects_ = std::move(kept);
  by_kind_.clear();
  by_id_.clear();
  draw_order_.clear();
  for (auto& o : objects_) {
    draw_order_.push_back(o.get());
    if (static_cast<int>(by_kind_.size()) <= o->kind_) by_kind_.resize(static_cast<size_t>(o->kind_) + 1);
    by_kind_[static_cast<size_t>(o->kind_)].push_back(o.get());
    by_id_[o->id_] = o.get();
  }
  particles_->clear();
}

void World::start() { build(); }

void World::end_game() {
  for (Object* o : snapshot()) o->on_game_end();
}

// --- the frame ---

// A phase visits the objects that existed when it began: those created meanwhile are appended
// after them, and objects only leave the list in the sweep, after the last phase.
template <class Visit>
void World::each_object(Visit visit) {
  const size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) visit(objects_[i].get());
}

void World::run_timers() {
  each_object([](Object* o) {
    for (int n = 0; n < 4; ++n) {
      if (o->removed_ || !o->active_) break;
      if (o->timer[n] > 0 && --o->timer[n] == 0) {
        o->timer[n] = -1;
        o->on_timer(n);
      }
    }
  });
}

void World::run_steps() {
  each_object([](Object* o) {
    if (usable(o)) o->on_step();
  });
}

void World::run_motion() {
  each_object([this](Object* o) {
    if (!usable(o)) return;
    o->x += o->hspeed;
    o->y += o->vspeed;
    if (o->path >= 0 && o->path_speed != 0) {
      const Path& p = paths_.get(o->path);
      const double len = p.length();
      o->path_pos = len > 0 ? o->path_pos + o->path_speed / len : 1;
      const bool ended = o->path_pos >= 1;
      if (ended) o->path_pos = 1;
      const Vec2 at = p.at(o->path_pos);
      o->x = at.x + o->path_ox;
      o->y = at.y + o->path_oy;
      if (ended) {
        o->path = -1;
        o->path_speed = 0;
        o->on_path_end();
      }
    }
  });
}

void World::run_animation() {
  each_object([this](Object* o) {
    if (!usable(o) || o->sprite < 0) return;
    const int n = sprites().get(o->sprite).frame_count();
    o->frame += o->frame_speed;
    if (n > 0 && o->frame >= n) {
      o->frame -= n;
      o->on_animation_end();
    } else if (n > 0 && o->frame < 0) {
      o->frame += n;
      o->on_animation_end();
    }
  });
}

// Depths change little from frame to frame, so the objects stay in drawing order between
// frames and each frame mends that order: an insertion sort of an almost sorted list costs
// about one comparison an object. Ids grow with creation, so they order equal depths.
void World::frame_draw() {
  sort_by_depth(draw_order_, [](const Object* a, const Object* b) {
    return a->depth > b->depth || (a->depth == b->depth && a->id_ < b->id_);
  });
  particles_->drawn_systems(systems_);  // in creation order
  sort_by_depth(systems_, [](const std::pair<double, int>& a, const std::pair<double, int>& b) {
    return a.first > b.first;
  });
  // Among equal depths, objects come before particle systems.
  draw_items_.clear();
  auto sys = systems_.begin();
  for (Object* o : draw_order_) {
    if (!usable(o) || !o->visible || !o->draws) continue;
    for (; sys != systems_.end() && sys->first > o->depth; ++sys) draw_items_.push_back({nullptr, sys->second});
    draw_items_.push_back({o, -1});
  }
  for (; sys != systems_.end(); ++sys) draw_items_.push_back({nullptr, sys->second});

  display_.drawn = camera_ ? camera_(*this) : display_.view;
  canvas_.begin_frame(display_.drawn, display_.surface_w, display_.surface_h);
  canvas_.clear(background_);
  for (const DrawItem& it : draw_items_) {
    if (it.obj) {
      if (usable(it.obj)) it.obj->on_draw();
    } else {
      particles_->system_draw(it.system, canvas_);
    }
    canvas_.set_flat(std::nullopt);
    canvas_.set_blend(Blend::Normal);
    canvas_.target_reset();
  }
  canvas_.end_frame();
}

void World::sweep() {
  if (!dirty_) return;
  dirty_ = false;
  for (auto& list : by_kind_)
    std::erase_if(list, [](Object* o) { return o->removed_; });
  std::erase_if(draw_order_, [](Object* o) { return o->removed_; });
  for (auto it = by_id_.begin(); it != by_id_.end();) {
    it = it->second->removed_ ? by_id_.erase(it) : std::next(it);
  }
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->removed_; });
}

void World::frame() {
  frame_simulate();
  frame_draw();
  frame_finish();
}

void World::frame_simulate() {
  ++frame_no_;
  input_.sample(display_);
  run_timers();
  run_steps();
  run_motion();
  run_animation();
  particles_->update_automatic();
}

void World::frame_finish() {
  sweep();
  if (pending_ == Pending::Rebuild) {
    pending_ = Pending::None;
    for (Object* o : snapshot()) o->on_stage_end();
    discard_all_except(get(survivor_));
    build();
  } else if (pending_ == Pending::Restart) {
    pending_ = Pending::None;
    for (Object* o : snapshot()) o->on_game_end();
    discard_all_except(nullptr);
    input_.reset();
    mixer_.stop_all();
    if (restart_hook_) restart_hook_(*this);
    build();
  }
  if (!idle_work_.empty() && !idle_work_.front()()) idle_work_.erase(idle_work_.begin());
}

}  // namespace eng

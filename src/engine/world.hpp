// world.hpp -- the 2D runtime: the live objects of the stage, the frame, lookups by kind,
// collisions, paths, deactivation, stage rebuild and whole-game restart.
//
// One frame, in this order: sample input; count every active object's timers down and fire
// those that reach zero; run every step; add speeds to positions and advance paths; advance
// animations; update particle systems; draw everything in depth order (greater depth first,
// creation order among equals); then free removed objects and carry out a pending rebuild or
// restart. Each phase visits the objects that existed when it began, in creation order: an
// object created during a phase runs its create handler at once and joins from the next
// phase. A removed object is gone from every lookup at once.
//
// Lookups (find, nearest, all, count, exists, collisions) see live, active objects only:
// deactivated objects are out of the game until reactivated, as removed ones are for good.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/clock.hpp"
#include "engine/input.hpp"
#include "engine/mixer.hpp"
#include "engine/object.hpp"
#include "engine/particles.hpp"
#include "engine/path.hpp"
#include "engine/random.hpp"
#include "engine/view.hpp"

namespace eng {

// A reference to another object that reads as null once that object is gone.
template <class T>
struct Ref {
  std::uint64_t id = 0;
};

class World {
 public:
  World(Canvas& canvas, Mixer& mixer, Clock& clock, Input& input, const PathBank& paths);
  ~World();

  // --- configuration ---
  // Builds the stage's fixed contents (called at start, at every rebuild and restart).
  void set_stage_builder(std::function<void(World&)> f) { builder_ = std::move(f); }
  // Called before a whole-game restart rebuilds the stage: reset the game's globals here.
  void set_restart_hook(std::function<void(World&)> f) { restart_hook_ = std::move(f); }
  // The colour every frame starts from, under everything drawn.
  void set_background(Color c) { background_ = c; }
  // What each frame is drawn through, made from the world as it stands after the frame's steps
  // (null: the view itself). The view stays what the rules and touches see.
  void set_camera(std::function<Rect(const World&)> f) { camera_ = std::move(f); }
  // A fixed seed makes every build's randomize() repeatable: seed + build count.
  void set_fixed_seed(std::optional<std::uint64_t> s) { fixed_seed_ = s; }
  // The next stage build (only that one) seeds from `s` instead (a session replayed, or
  // started from a seed it was given).
  void seed_next_build(std::uint64_t s) { next_seed_ = s; }
  // Work spread over frames, outside the game: after each frame, the oldest piece of work
  // runs one step, and is dropped once its step returns false.
  void add_idle_work(std::function<bool()> step) { idle_work_.push_back(std::move(step)); }

  // --- running ---
  void start();  // first stage build
  void frame();  // one whole frame: frame_simulate(), frame_draw(), frame_finish()
  // The frame's three parts, in that order (benchmarks time them apart): input, timers,
  // steps, motion, animation and particles; drawing by depth; freeing removed objects and a
  // pending rebuild or restart.
  void frame_simulate();
  void frame_draw();
  void frame_finish();
  void end_game();  // the game closes: game-end handlers of every object
  std::uint64_t frame_number() const { return frame_no_; }
  int build_count() const { return builds_; }

  // --- objects ---
  template <class T>
  T* create(double x, double y) {
    auto obj = std::make_unique<T>();
    T* raw = obj.get();
    adopt(std::move(obj), kind_of<T>(), x, y);
    return raw;
  }
  template <class T>
  T* find() const {
    for (Object* o : list(kind_of<T>()))
      if (usable(o)) return static_cast<T*>(o);
    return nullptr;
  }
  template <class T>
  bool exists() const { return find<T>() != nullptr; }
  template <class T>
  int count() const {
    int n = 0;
    for (Object* o : list(kind_of<T>())) n += usable(o);
    return n;
  }
  // The object of the kind nearest (x, y); the first created wins a tie.
  template <class T>
  T* nearest(double px, double py) const {
    return static_cast<T*>(nearest_of(kind_of<T>(), px, py, nullptr));
  }
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    each<T>([&out](T* o) { out.push_back(o); });
    return out;
  }
  // Visits the objects all<T>() lists, in its order, without making the list (for drawing,
  // every frame). The visit must not create objects of the kind.
  template <class T, class Visit>
  void each(Visit visit) const {
    for (Object* o : list(kind_of<T>()))
      if (usable(o)) visit(static_cast<T*>(o));
  }
  template <class T>
  T* get(Ref<T> r) const {
    Object* o = get(r.id);
    return o && o->kind() == kind_of<T>() ? static_cast<T*>(o) : nullptr;
  }
  template <class T>
  static Ref<T> ref(const T* o) { return Ref<T>{o ? o->id() : 0}; }
  Object* get(std::uint64_t id) const;  // live (active or not) object by id, or null
  Object* nearest_of(int kind, double px, double py, const Object* skip) const;
  int count_of(int kind) const;  // live, active objects of a kind
  // Lookups by kind name, for kinds a module only needs to test for.
  int count_named(const char* kind) const { return count_of(kind_id_for(kind)); }
  bool exists_named(const char* kind) const { return count_named(kind) > 0; }
  // Every live object of a kind, active or not, in creation order (for dumps).
  std::vector<Object*> all_of(int kind) const;

  // --- collisions (boxes from the mask or sprite, its origin, scale and position) ---
  std::optional<Box> bbox(const Object& o, double at_x, double at_y) const;
  std::optional<Box> bbox(const Object& o) const { return bbox(o, o.x, o.y); }
  // The first object of kind T (not `self`) whose box overlaps self's box moved to (ax, ay).
  template <class T>
  T* place(const Object& self, double ax, double ay) const {
    return static_cast<T*>(place_of(kind_of<T>(), self, ax, ay));
  }
  // The first object of kind T whose box contains the point.
  template <class T>
  T* at_point(double px, double py) const {
    return static_cast<T*>(at_point_of(kind_of<T>(), px, py));
  }
  // Does a's box moved to (ax, ay) overlap b's box?
  bool overlaps(const Object& a, double ax, double ay, const Object& b) const;
  Object* place_of(int kind, const Object& self, double ax, double ay) const;
  Object* at_point_of(int kind, double px, double py) const;

  // --- paths ---
  // The object follows the path at `speed` units per frame from its start; a relative path is
  // shifted so that it starts at the object's position. on_path_end fires at its end.
  void path_start(Object& o, int path, double speed, bool relative);

  // --- freezing ---
  void deactivate_all_except(const Object* keep);
  void activate_all();

  // --- structure (carried out at the end of the frame) ---
  void rebuild_stage(Object* survivor);
  void restart_game();

  // Seeds the generator with this build's seed, which each build takes once: the one it was
  // given, or the fixed seed plus the build count, or the clock.
  void randomize();
  std::uint64_t build_seed() const { return build_seed_; }

  // --- services ---
  Random& rng() { return rng_; }
  Input& input() { return input_; }
  Canvas& canvas() { return canvas_; }
  Mixer& audio() { return mixer_; }
  Clock& clock() { return clock_; }
  Display& display() { return display_; }
  const Display& display() const { return display_; }
  Particles& particles() { return *particles_; }
  const SpriteBank& sprites() const { return canvas_.sprites(); }
  const PathBank& paths() const { return paths_; }

 private:
  friend class Object;  // remove() marks the world for the end-of-frame sweep
  void adopt(std::unique_ptr<Object> obj, int kind, double x, double y);
  static bool usable(const Object* o) { return !o->removed_ && o->active_; }
  // The collision box about the object's origin, unscaled; null without a sprite or mask. A
  // lookup calls boxes_ready() once first.
  const Box* box_about_origin(const Object& o) const {
    const int spr = o.mask >= 0 ? o.mask : o.sprite;
    return spr < 0 ? nullptr : &boxes_[static_cast<size_t>(spr)];
  }
  void boxes_ready() const {
    if (boxes_.size() < static_cast<size_t>(sprites().size())) add_boxes();
  }
  void add_boxes() const;
  // The objects of a kind; inline, for every lookup of the frame starts here.
  const std::vector<Object*>& list(int kind) const {
    return kind >= 0 && kind < static_cast<int>(by_kind_.size()) ? by_kind_[static_cast<size_t>(kind)]
                                                                 : no_objects_;
  }
  std::vector<Object*> snapshot() const;  // live objects in creation order
  template <class Visit>
  void each_object(Visit visit);  // every object as the phase begins, in creation order
  void run_timers();
  void run_steps();
  void run_motion();
  void run_animation();
  void sweep();
  void build();
  void discard_all_except(Object* keep);

  Canvas& canvas_;
  Mixer& mixer_;
  Clock& clock_;
  Input& input_;
  const PathBank& paths_;
  Display display_;
  Random rng_;
  std::unique_ptr<Particles> particles_;
  std::vector<std::unique_ptr<Object>> objects_;  // creation order
  std::vector<std::vector<Object*>> by_kind_;
  static inline const std::vector<Object*> no_objects_{};
  std::unordered_map<std::uint64_t, Object*> by_id_;
  mutable std::vector<Box> boxes_;  // by sprite id, about the origin (box_about_origin)
  std::vector<Object*> draw_order_;  // live objects, last frame's drawing order
  struct DrawItem {
    Object* obj;  // null for a particle system
    int system;
  };
  std::vector<DrawItem> draw_items_;                  // this frame's, reused
  std::vector<std::pair<double, int>> systems_;  // (depth, id) of the drawn systems, reused
  std::uint64_t next_id_ = 1;
  std::uint64_t frame_no_ = 0;
  int builds_ = 0;
  std::function<void(World&)> builder_, restart_hook_;
  std::function<Rect(const World&)> camera_;
  std::vector<std::function<bool()>> idle_work_;
  std::optional<std::uint64_t> fixed_seed_, next_seed_;
  std::uint64_t build_seed_ = 0;
  Color background_ = kBlack;
  enum class Pending { None, Rebuild, Restart } pending_ = Pending::None;
  std::uint64_t survivor_ = 0;
  bool dirty_ = false;  // removed objects await the sweep
};

// Draw-side helper for objects: the canvas of the object's world.
inline Canvas& canvas_of(const Object& o) { return o.world().canvas(); }

}  // namespace eng

// object.hpp -- the base of every object kind: the common fields (position, speeds, depth,
// sprite and animation, four timers) and the handlers, which default to nothing. A kind is a
// class derived from Object with `static constexpr const char* kind_name`, created through
// World::create<Kind>().
#pragma once
#include <cstdint>

#include "engine/types.hpp"

namespace eng {

class World;
class JsonWriter;

class Object {
 public:
  virtual ~Object() = default;
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // --- handlers ---
  virtual void on_create() {}
  virtual void on_step() {}
  // Default: draw the object's own sprite (when visible).
  virtual void on_draw();
  virtual void on_timer(int /*n*/) {}
  virtual void on_animation_end() {}
  virtual void on_path_end() {}
  virtual void on_stage_end() {}
  virtual void on_game_end() {}
  // The kind's own fields for state dumps (the common fields are written by the runtime).
  virtual void write_fields(JsonWriter& /*w*/) const {}

  // --- common fields ---
  double x = 0, y = 0;
  double hspeed = 0, vspeed = 0;
  double depth = 0;
  int sprite = -1;          // sprite bank id, -1 none
  int mask = -1;            // collision sprite, -1: the sprite itself
  double frame = 0;         // animation frame (image index)
  double frame_speed = 1;   // frames advanced per game frame
  double xscale = 1, yscale = 1;
  double angle = 0;         // degrees counter-clockwise
  Color colour = kWhite;
  double alpha = 1;
  bool visible = true;
  // False while the kind knows its drawing to be empty: the frame leaves it out without
  // calling it. Unlike `visible`, which the game's rules switch, it is the kind's own matter.
  bool draws = true;
  int timer[4] = {-1, -1, -1, -1};  // frames left; -1 off

  // Path following (see World::path_start).
  int path = -1;
  double path_pos = 0;    // 0..1 along the path
  double path_speed = 0;  // units per frame
  double path_ox = 0, path_oy = 0;  // offset of a relative path

  // Sets timer n to `frames` (rounded to the nearest frame, at least 1); 0 or less turns it off.
  void set_timer(int n, double frames);

  // --- identity ---
  int kind() const { return kind_; }
  const char* kind_name() const;
  std::uint64_t id() const { return id_; }
  bool alive() const { return !removed_; }
  bool active() const { return active_; }
  World& world() const { return *world_; }

  // Removes the object: gone from lookups at once, freed at the end of the frame.
  void remove();

 protected:
  void draw_self();

 private:
  friend class World;
  World* world_ = nullptr;
  int kind_ = -1;
  std::uint64_t id_ = 0;
  bool removed_ = false;
  bool active_ = true;
};

// Kind ids are handed out by name on first use and stay fixed for the run.
int kind_id_for(const char* name);
const char* kind_name_of(int kind);
int kind_count();

template <class T>
int kind_of() {
  static const int id = kind_id_for(T::kind_name);
  return id;
}

}  // namespace eng

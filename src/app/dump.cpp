/*
 * Writes one frame's state through a streaming JSON writer, so the order of the calls is the order
 * of the keys and each begin needs its matching end. Singletons go under their kind's name with
 * their timers; the kinds the caller asks for go into arrays under "objects", without timers. Past
 * position and depth, an object's fields come from its own write_fields().
 */
#include "app/dump.hpp"

#include "engine/json.hpp"
#include "engine/world.hpp"
#include "game/game.hpp"
#include "game/kinds.hpp"

namespace app {

namespace {

void rect(eng::JsonWriter& j, const char* name, const eng::Rect& r) {
  j.key(name).begin_object();
  j.field("x", r.x).field("y", r.y).field("w", r.w).field("h", r.h);
  j.end_object();
}

}  // namespace

std::string dump_frame(const eng::World& w, const std::vector<std::string>& sounds,
                       const std::vector<std::string>& kinds) {
  eng::JsonWriter j;
  const eng::Display& d = w.display();
  j.begin_object();
  j.field("frame", static_cast<double>(w.frame_number()));
  game::dump_globals(j);
  rect(j, "view", d.view);
  // The picture's own camera, where it is steadier than the view (less motion).
  if (d.drawn.x != d.view.x || d.drawn.y != d.view.y || d.drawn.w != d.view.w || d.drawn.h != d.view.h)
    rect(j, "drawn", d.drawn);
  rect(j, "port", d.port);
  j.key("surface").begin_object().field("w", d.surface_w).field("h", d.surface_h).end_object();

  // The game's kinds in the order of its list, then any kind missing from the list.
  j.key("counts").begin_object();
  // Indexed by kind number; the second loop uses it to skip what the first has counted.
  std::vector<bool> listed(static_cast<size_t>(eng::kind_count()));
  const auto count = [&](int k) {
    listed[static_cast<size_t>(k)] = true;
    // Objects deactivated by a freeze are in this list too, so they count as live.
    const auto live = w.all_of(k);
    // A kind with nothing alive gets no key: absent means zero.
    if (!live.empty()) j.field(eng::kind_name_of(k), static_cast<int>(live.size()));
  };
  for (const int k : game::all_kinds()) count(k);
  for (int k = 0; k < eng::kind_count(); ++k)
    if (!listed[static_cast<size_t>(k)]) count(k);
  j.end_object();

  j.key("sounds").begin_array();
  for (const std::string& s : sounds) j.value(s);
  j.end_array();

  for (const int kind : game::dumped_singletons()) {
    const auto live = w.all_of(kind);
    // Here too the key is missing when none is alive; with several, only the first is written.
    if (live.empty()) continue;
    const eng::Object& o = *live.front();
    j.key(eng::kind_name_of(kind)).begin_object();
    j.field("x", o.x).field("y", o.y).field("depth", o.depth);
    o.write_fields(j);
    j.array("timers", o.timer, 4);
    j.end_object();
  }

  if (!kinds.empty()) {
    j.key("objects").begin_object();
    for (const std::string& kind : kinds) {
      // Unlike the counts, a kind asked for with nothing alive still gets its key, holding an
      // empty array.
      j.key(kind).begin_array();
      for (const eng::Object* o : w.all_of(eng::kind_id_for(kind.c_str()))) {
        j.begin_object();
        j.field("x", o->x).field("y", o->y).field("depth", o->depth);
        o->write_fields(j);
        j.end_object();
      }
      j.end_array();
    }
    j.end_object();
  }
  j.end_object();
  return j.str();
}

}  // namespace app

// dump.hpp -- one frame's state as a JSON object: globals, view, object counts, sounds started
// this frame, the singletons' fields and timers, and the objects of the kinds asked for.
#pragma once
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace app {

std::string dump_frame(const eng::World& w, const std::vector<std::string>& sounds,
                       const std::vector<std::string>& kinds);

}  // namespace app

// kinds.hpp -- the game's object kinds in one list, and what the game asks of the stage about
// them (is the main tutorial on? the results screen?). The list is registered at the start, so
// a kind's id does not hang on which kind a run happens to look up first, and it is the order
// in which the state dump counts the kinds.
#pragma once
#include <vector>

namespace eng {
class World;
}

namespace game {

// Every kind's id, in the order of the list.
const std::vector<int>& all_kinds();
// The kinds whose single object the state dump shows as a block of its fields.
const std::vector<int>& dumped_singletons();

// Questions about the stage, for code that has no other business with these kinds.
bool in_tutorial(const eng::World& w);  // the main tutorial runs
bool on_results(const eng::World& w);   // the results screen is up
bool on_title(const eng::World& w);     // the title stall stands

}  // namespace game

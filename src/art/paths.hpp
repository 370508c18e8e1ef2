// paths.hpp -- the paths (`pth_`) objects follow, as polylines in stage units.
#pragma once

namespace eng {
class PathBank;
}

namespace art {

void build_paths(eng::PathBank& bank);

}  // namespace art

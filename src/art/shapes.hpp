// shapes.hpp -- small painted shapes that several sprite families draw alike.
#pragma once
#include "art/painter.hpp"

namespace art {

// A four-pointed star of radius r centred on (cx, cy): long points on the axes, pinched
// between them to `waist` times r, turned by `turn` degrees. The transform and mode come
// back as they were.
void four_point_star(Painter& p, double cx, double cy, double r, double waist, double turn,
                     const Paint& paint);

// A round bolt head lit from the upper left, with its socket: a hole `hole` times r across
// in `hole_colour`.
struct BoltLook {
  Rgba face;
  double hole;
  Rgba hole_colour;
};
void bolt(Painter& p, double x, double y, double r, const BoltLook& look);

}  // namespace art

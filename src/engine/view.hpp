// view.hpp -- the camera: a rectangle of the stage (units) shown in a port of the drawing
// surface, which is shown letterboxed on the display.
#pragma once

namespace eng {

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
};

struct Display {
  Rect view{0, 0, 270, 480};     // stage units
  // What the frame being drawn (or the last one) is drawn through: the view itself unless the
  // game steadies the picture (World::set_camera). The rules, touches and dumps go by `view`.
  Rect drawn{0, 0, 270, 480};
  Rect port{0, 0, 270, 480};     // surface pixels, as the boot sets them
  int surface_w = 1080, surface_h = 1920;  // drawing surface, pixels
  int display_w = 1080, display_h = 1920;  // screen or window, pixels

  // A display pixel to stage units and back, through the view shown letterboxed on the
  // display (how touches are read).
  void to_stage(double px, double py, double& ux, double& uy) const;
  void to_display(double ux, double uy, double& px, double& py) const;
};

}  // namespace eng

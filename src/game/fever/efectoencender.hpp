// efectoencender.hpp -- the light-up on the crane's charge lamps. At charges 1 and 2 a light
// sweep crosses the lamp just lit, with a flare, and ends; at full charge it stays, pulsing a
// ring out from the third lamp and repeating the charge sound, until the fever cannon docks.
// Also the two light touches it shares with the recovery ring's shine.
#pragma once
#include "engine/canvas.hpp"
#include "engine/object.hpp"

namespace game {

class efectoencender : public eng::Object {
 public:
  static constexpr const char* kind_name = "efectoencender";
  static constexpr double kSweepEnd = 65;
  double radio = 0;      // progress of the light sweep, +0.8 a frame up to 65
  double radio2 = 0;     // the lamp flare's size (charges 1, 2) or the big flare's spin (3)
  double radio3 = 0.1;   // pulse of the full-charge ring
  int borrar = 0;        // 1 once the cannon has docked: the pulse ends after this cycle
  eng::ImageId surf_brillo = 0;  // the sweep, kept to the lamp's shape; 0 none

  ~efectoencender() override;
  // Starts on the lamp of the charge it is created at.
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void write_fields(eng::JsonWriter& w) const override;

  // The centre of the lamp of charge k (1..3), leaning and bobbing with the crane, where the
  // flares shine. The sweep image (11 x 19) lies on the lamp's picture, its top 9 units up.
  static double lamp_x(int k, double rot);
  static double lamp_y(int k, double movi);

 private:
  void charging(int k);  // charge 1 or 2: sweep, flare, end
  void full_charge();    // charge 3: pulse, spin, repeat the sound
  void move_to_lamp(int k);
};

// Repaints `image` (made w x h units when it does not exist yet): the light band spr_brillo
// `down` units down from its top, kept only where the sprite `shape`, drawn at the image's
// top-left, covers it.
void paint_light_band(eng::Canvas& c, eng::ImageId& image, double w, double h, double down,
                      int shape);
// Frees the image, if any, and sets it to 0.
void free_image(eng::Canvas& c, eng::ImageId& image);
// A thin white circle line of radius r, one unit wide.
void outline_circle(eng::Canvas& c, double x, double y, double r, double alpha);

}  // namespace game

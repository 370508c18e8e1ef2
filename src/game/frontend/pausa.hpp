// pausa.hpp -- the menu object and its three pages: pause (during play), settings and
// profile (from the title's gears), and beside them the options page that the pause and the
// settings pages open from their top-right corner (vibration, less motion, the toppings'
// marks). While a page is open the game stands frozen under a snapshot of the last frame;
// every control acts on the release of the touch that holds it, or on a key: the arrows move
// a focus, Enter activates it, Esc goes back. Also the openers of the pages.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/view.hpp"

namespace eng {
class World;
}

namespace game {

class yatai;

class pausa : public eng::Object {
 public:
  static constexpr const char* kind_name = "pausa";
  // The page, `menu` (the dumps show the number).
  enum class Page : int { Pause = 1, Settings = 2, Profile = 3, Options = 4 };
  // A control of the page by its code (the dumps show the number): what a touch or a key
  // holds, `pulsar`, and where the keys' focus is, `foco`. The codes 2 and 3 are buttons of
  // each page's own.
  enum class Control : int {
    None = 0,
    Back = 1,
    Ask = 2,           // the pause page's restart, the settings' tutorial replay: both ask first
    Leaderboards = 2,  // the profile's banners
    Language = 3,
    Achievements = 3,
    Sound = 4,
    Music = 5,
    More = 6,  // the pause and settings pages' way to the options page
    // The options page's switches.
    Vibration = 2,
    Motion = 3,
    Marks = 4,
    Asking = 8,  // the question is open, no answer held
    Yes = 9,
    No = 10,
  };

  Page menu = Page::Pause;
  Page volver = Page::Pause;       // the page the options page goes back to
  std::array<std::string, 8> txt;  // [1]..[7]: the page's texts, read by the opener
  eng::ImageId pausafondo = 0;     // the frozen screen, 0 when there is none
  int musica = 1;                  // the music setting
  Control pulsar = Control::None;
  Control foco = Control::None;  // None while no key has shown the focus
  // The profile page's figures, filled by its opener.
  double nivelmenu = 0;  // the level value L
  double barraexp = 0;   // experience bar fill, units
  double logros = 0;
  double Rpuntosrecord = 0, Rpiezastotales = 0, Rperfectastotales = 0, Rcomandastotales = 0;

  // A button of the page as it is drawn now: its control, image, frame and anchor.
  struct Button {
    Control code;
    int sprite;
    int frame;
    double x, y;
  };

  pausa() { depth = -90; }
  // The question (restart? replay the tutorials?) is open: only its answers respond.
  bool confirming() const { return pulsar >= Control::Asking; }
  // 1 while the control is held (its image's pressed frame follows its normal one), else 0.
  int held(Control c) const { return pulsar == c ? 1 : 0; }
  // The page's buttons as they are drawn this frame, in their drawing order (only the
  // question's answers while it is open: its panel hides the rest).
  std::vector<Button> buttons() const;
  // Where they are drawn, in stage units: what a look at the layout checks.
  std::vector<eng::Rect> button_boxes() const;

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_game_end() override;
  void write_fields(eng::JsonWriter& w) const override;

 private:
  void act();
  bool handle_keys(const eng::Input& in);
  void track(double px, double py);
  void close();
  void leave_game();
  void replay_tutorials();
  void toggle_sound();
  void toggle_music();
  void switch_language();
  void open_options();
  void leave_options();
  void toggle_option(Control c);
  void open_services(bool leaderboards);
  void restore_gains() const;

  void draw_backdrop(bool band) const;
  void draw_confirmation(bool stripes) const;
  void draw_buttons() const;
  void draw_pause() const;
  void draw_settings() const;
  void draw_profile() const;
  void draw_options() const;
};

// Opens the pause page from the pause button, the menu at (x, y).
void open_pause_page(eng::World& w, double x, double y);
// Opens the pause page if the pause button would open it now: in play or the tutorial, the
// scene not frozen, no restart under way, no page open. Returns whether it opened.
bool open_pause_page_if_allowed(eng::World& w);// The window or page lost the player's attention (focus lost, minimised, hidden): opens the
// pause page where the pause button would open it now. Returns whether a pause page is open
// afterwards; where none can open (the title, the results, a frozen tutorial scene) the
// platform simply stops running frames until the player is back.
bool pause_for_focus_loss(eng::World& w);
// Opens the settings or the profile page from the title stall's gear.
void open_title_page(eng::World& w, yatai& stall, pausa::Page menu);

// The profile page's perfect-rate line: the label and the rounded-up percentage, or the label
// and " -" before the first piece.
std::string perfect_rate_line(const std::string& label, double perfect, double pieces);

}  // namespace game

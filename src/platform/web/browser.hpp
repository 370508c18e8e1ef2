// browser.hpp -- the browser platform: the game on a page's canvas, stepped from the display's
// frames at a fixed 60 steps a second, drawn with WebGL, played with a finger, the mouse or
// the Up arrow and space keys, paused while the page is away, its sound through Web Audio and
// its files kept in the browser's storage. The page (web/) sizes the canvas and loads the
// files; this side runs the game.
#pragma once
#include <emscripten/html5.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/input_script.hpp"
#include "app/loop.hpp"
#include "app/options.hpp"
#include "app/screen_mark.hpp"
#include "engine/clock.hpp"
#include "platform/gl/gl_renderer.hpp"
#include "platform/web/web_audio.hpp"

namespace platform {

class Browser final : private app::Loop::FrameHooks {
 public:
  // Builds the game for the page; `o.display_w` x `o.display_h` is the canvas's size in
  // pixels at start, `script` scripted input (the page's test hook), or null.
  Browser(const app::Options& o, std::unique_ptr<app::ScriptReader> script);

  // One display frame: runs the game frames due and draws what is new.
  void display_frame();

  // A pointer at canvas pixel (x, y): phase 0 down, 1 move, 2 up (or cancelled).
  void pointer(int id, bool primary, int phase, double x, double y);
  void key(int code, bool down);
  // The page was hidden or shown, lost or got back the focus.
  void set_hidden(bool hidden);
  void set_focused(bool focused);
  // The WebGL context was lost (its textures are gone) or is back.
  void graphics_lost();
  void graphics_restored();

  // Plays a run's text for the player to watch (app::Loop::watch): empty, or why it cannot be.
  std::string watch(const std::string& run);
  bool watching() const { return loop_->watching(); }

  // --- the page's test hook ---
  long frames_run() const { return loop_->frames_run(); }
  // The game's state after the last frame, as the headless runner dumps it.
  std::string state(const std::vector<std::string>& kinds) const;
  // The texts of the last sessions' runs (run.hpp), oldest first, as a JSON array.
  std::string runs() const;
  // Runs `n` game frames at once, without drawing (a long session, quickly).
  void run_frames(long n);
  void stop_player() { loop_->stop_player(); }
  // Milliseconds of a game frame, the mean of `n` run at once without drawing, and then of the
  // drawing of `n` more, each finished on the graphics card (mean and median).
  std::string time_frames(long n);
  // How far the WebGL picture of the last frame strays from the software rasterizer's: the
  // mean difference per channel, 0..255.
  double picture_difference();

 private:
  void after_frame() override;  // after each game frame
  void draw();
  bool away() const { return hidden_ || !focused_; }
  void attention_changed(bool was_away);
  // Where the surface is shown on the canvas, letterboxed.
  PixelBox surface_box(int canvas_w, int canvas_h) const;

  eng::SystemClock clock_;
  std::unique_ptr<app::Loop> loop_;
  std::unique_ptr<WebAudio> audio_;
  std::unique_ptr<app::ScreenMark> mark_;
  std::deque<std::string> runs_;  // the last sessions' runs, as text
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl_context_ = 0;
  std::unique_ptr<GlRenderer> gl_;
  bool hidden_ = false, focused_ = true;
  bool pause_open_ = false;  // a pause page was opened when the page went away
  bool redraw_ = true;       // the picture on the canvas is out of date
  int drawn_w_ = 0, drawn_h_ = 0;  // the canvas's size when last drawn
  bool first_drawn_ = false;
  bool first_press_seen_ = false;
};

// Starts the game on the page; it runs on the display's frames from then on.
void run_browser(const app::Options& o, std::unique_ptr<app::ScriptReader> script);

}  // namespace platform

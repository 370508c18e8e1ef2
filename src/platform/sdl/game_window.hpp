// game_window.hpp -- the desktop window: opened where it was last left (or as a portrait
// window fitting the screen), with the game's icon, full screen on F11 or Alt+Enter, its place
// remembered when it closes. A remembered place is first fitted to the screens there are, and
// where the window still cannot open there, it opens at its default place and says so. The
// game's picture keeps the game display's shape and is drawn
// letterboxed at the window's own pixel size, high-DPI screens included: by the graphics card
// through an OpenGL ES 2 context (platform::GlRenderer, the browser's renderer), or, where no
// such context can be had, as the software rasterizer's picture shown by SDL's 2D renderer.
#pragma once
#include <SDL.h>

#include <memory>

#include "engine/canvas.hpp"
#include "platform/gl/gl_renderer.hpp"
#include "platform/window/window_place.hpp"

namespace platform {

class GameWindow {
 public:
  // A window for a game display of display_w x display_h pixels (its shape is what counts),
  // drawn by the graphics card unless `software` asks for the software picture. On failure
  // ok() is false and the reason has been printed.
  GameWindow(int display_w, int display_h, bool software);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  bool ok() const { return gl_ || renderer_; }
  // Whether the graphics card draws the picture (else the software rasterizer does).
  bool drawn_by_card() const { return gl_ != nullptr; }
  // Whether presenting waits for the display's refresh.
  bool vsync() const { return vsync_; }

  // Shows the canvas's last frame and `over` on top of it (a list made for the same surface,
  // shown over the game's picture without being part of its frame), black around the box.
  void present(const eng::Canvas& canvas, const eng::DisplayList& over);
  // The graphics device was reset: what it held is made again.
  void device_reset();

  void toggle_fullscreen();
  // Notes a move or resize of the window, to remember it while it is not full screen.
  void note_place();

  // The game's display has this shape from now on (a watched run's may differ from the
  // player's): the box letterboxes it.
  void set_display(int display_w, int display_h);
  // The rectangle of the window, in its pixels, that shows the game.
  SDL_Rect box() const;
  // Window pixels per window coordinate (more than 1 on a high-DPI screen).
  double pixel_scale() const;
  // A point of the window to game display pixels, through the letterbox: in the window's own
  // coordinates (mouse) or as fractions of it (touch).
  void window_to_display(double x, double y, double& dx, double& dy) const;
  void fraction_to_display(double fx, double fy, double& dx, double& dy) const;

 private:
  // Opens the window at place_: drawn by the card where it can be (and not `software`), else
  // with SDL's renderer (renderer_ null if even that fails); false if no window opened.
  bool open(bool software);
  // Opens the window with a GLES2 context and its renderer; false (and nothing open) if any of
  // it cannot be had, with the reason printed.
  bool open_gl(Uint32 flags);
  void set_icon();
  void pixel_size(int& w, int& h) const;
  void pixel_to_display(double px, double py, double& dx, double& dy) const;

  int display_w_, display_h_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<GlRenderer> gl_;
  bool vsync_ = false;
  // The fallback: SDL's renderer and the software picture's texture.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int tex_w_ = 0, tex_h_ = 0;
  WindowPlace place_;  // the last windowed place
  bool fullscreen_ = false;
};

}  // namespace platform

// game_window.hpp -- the desktop window: opened where it was last left (or as a portrait
// window fitting the screen), with the game's icon, full screen on F11 or Alt+Enter, its place
// remembered when it closes. The game's picture keeps the game display's shape and is drawn
// letterboxed at the window's own pixel size, high-DPI screens included.
#pragma once
#include <SDL.h>

#include "platform/window/window_place.hpp"

namespace platform {

class GameWindow {
 public:
  // A window for a game display of display_w x display_h pixels (its shape is what counts).
  // On failure ok() is false and the reason has been printed.
  GameWindow(int display_w, int display_h);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }

  void toggle_fullscreen();
  // Notes a move or resize of the window, to remember it while it is not full screen.
  void note_place();

  // The rectangle of the window, in its pixels, that shows the game.
  SDL_Rect box() const;
  // A point of the window to game display pixels, through the letterbox: in the window's own
  // coordinates (mouse) or as fractions of it (touch).
  void window_to_display(double x, double y, double& dx, double& dy) const;
  void fraction_to_display(double fx, double fy, double& dx, double& dy) const;

 private:
  void set_icon();
  void pixel_to_display(double px, double py, double& dx, double& dy) const;

  int display_w_, display_h_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  WindowPlace place_;  // the last windowed place
  bool fullscreen_ = false;
};

}  // namespace platform

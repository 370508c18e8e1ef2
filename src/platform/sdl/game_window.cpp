#include "platform/sdl/game_window.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "art/icon.hpp"

namespace platform {

namespace {

// At least this much of a remembered window must lie on some screen, or it opens centred.
constexpr int kVisible = 64;
constexpr int kIconSize = 128;

bool on_a_screen(const WindowPlace& p) {
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    const int w = std::min(p.x + p.w, b.x + b.w) - std::max(p.x, b.x);
    const int h = std::min(p.y + p.h, b.y + b.h) - std::max(p.y, b.y);
    if (w >= kVisible && h >= kVisible) return true;
  }
  return false;
}

}  // namespace

GameWindow::GameWindow(int display_w, int display_h)
    : display_w_(std::max(1, display_w)), display_h_(std::max(1, display_h)) {
  // A portrait window nine tenths of the screen's usable height, centred.
  SDL_Rect usable{0, 0, 1280, 1024};
  SDL_GetDisplayUsableBounds(0, &usable);
  place_.h = std::max(480, usable.h * 9 / 10);
  place_.w = std::max(1, place_.h * display_w_ / display_h_);
  place_.x = usable.x + (usable.w - place_.w) / 2;
  place_.y = usable.y + (usable.h - place_.h) / 2;
  if (const auto saved = load_window_place(window_place_path()); saved && on_a_screen(*saved)) {
    place_ = *saved;
  }
  window_ = SDL_CreateWindow("Yatai Crane", place_.x, place_.y, place_.w, place_.h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::fprintf(stderr, "yatai-crane: cannot open a window: %s\n", SDL_GetError());
    return;
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  set_icon();
  if (place_.fullscreen) {
    place_.fullscreen = false;
    toggle_fullscreen();
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) std::fprintf(stderr, "yatai-crane: cannot draw in the window: %s\n", SDL_GetError());
}

GameWindow::~GameWindow() {
  if (window_) {
    WindowPlace p = place_;
    p.fullscreen = fullscreen_;
    save_window_place(window_place_path(), p);  // a place not remembered is no loss
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

// The icon is painted premultiplied; the window system wants plain alpha.
void GameWindow::set_icon() {
  eng::Pixmap icon = art::paint_icon(kIconSize);
  std::vector<Uint8> px(icon.px.begin(), icon.px.end());
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    if (a == 0 || a == 255) continue;
    for (size_t c = 0; c < 3; ++c) px[i + c] = static_cast<Uint8>(std::min(255u, (px[i + c] * 255 + a / 2) / a));
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), icon.w, icon.h, 32, icon.w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(window_, s);
  SDL_FreeSurface(s);
}

void GameWindow::toggle_fullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (fullscreen_) return;
  // Back where it was: not every window manager restores the windowed place by itself.
  SDL_SetWindowSize(window_, place_.w, place_.h);
  SDL_SetWindowPosition(window_, place_.x, place_.y);
}

void GameWindow::note_place() {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (fullscreen_ || (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)))
    return;
  SDL_GetWindowPosition(window_, &place_.x, &place_.y);
  SDL_GetWindowSize(window_, &place_.w, &place_.h);
}

SDL_Rect GameWindow::box() const {
  int ww = 1, wh = 1;
  if (SDL_GetRendererOutputSize(renderer_, &ww, &wh) != 0) SDL_GetWindowSizeInPixels(window_, &ww, &wh);
  const double s = std::min(static_cast<double>(ww) / display_w_, static_cast<double>(wh) / display_h_);
  const int w = std::max(1, static_cast<int>(display_w_ * s)), h = std::max(1, static_cast<int>(display_h_ * s));
  return {(ww - w) / 2, (wh - h) / 2, w, h};
}

void GameWindow::pixel_to_display(double px, double py, double& dx, double& dy) const {
  const SDL_Rect b = box();
  dx = (px - b.x) * display_w_ / b.w;
  dy = (py - b.y) * display_h_ / b.h;
}

void GameWindow::window_to_display(double x, double y, double& dx, double& dy) const {
  int lw = 1, lh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(window_, &lw, &lh);
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  pixel_to_display(x * pw / std::max(1, lw), y * ph / std::max(1, lh), dx, dy);
}

void GameWindow::fraction_to_display(double fx, double fy, double& dx, double& dy) const {
  int pw = 1, ph = 1;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  pixel_to_display(fx * pw, fy * ph, dx, dy);
}

}  // namespace platform

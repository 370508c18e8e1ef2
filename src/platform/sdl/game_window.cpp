/*
 * Draws the game's picture in an SDL window and turns window positions back into game display
 * coordinates. The constructor tries OpenGL first, unless told to draw in software, and falls back
 * to SDL's renderer; present() then uses whichever was opened. box() fits the display into the
 * window's pixels, and both drawing and the pointer conversions go through it, so they agree when
 * set_display() changes the shape. place_ keeps the windowed position and size even in full
 * screen, and the destructor saves it for the next start.
 */
#include "platform/sdl/game_window.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "art/icon.hpp"
#include "platform/sdl/bare_x11.hpp"

namespace platform {

namespace {

constexpr int kIconSize = 128;
constexpr const char* kTitle = "Yatai Crane";

// Some OpenGL drivers crash, rather than fail, when the process may map too little memory:
// under this limit the window is drawn in software, by SDL's own software renderer.
constexpr unsigned long long kLeastMemoryForGl = 4ull << 30;

// The memory limit (ulimit -v) when it is under kLeastMemoryForGl, else 0.
unsigned long long short_of_memory() {
  rlimit r{};
  if (::getrlimit(RLIMIT_AS, &r) != 0 || r.rlim_cur == RLIM_INFINITY || r.rlim_cur >= kLeastMemoryForGl) return 0;
  return r.rlim_cur;
}

std::vector<ScreenArea> screens() {
  std::vector<ScreenArea> out;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayUsableBounds(i, &b) == 0 && b.w > 0 && b.h > 0) out.push_back({b.x, b.y, b.w, b.h});
  }
  return out;
}

}  // namespace

GameWindow::GameWindow(int display_w, int display_h, bool software)
    : display_w_(std::max(1, display_w)), display_h_(std::max(1, display_h)) {
  // A portrait window nine tenths of the screen's usable height, centred.
  SDL_Rect usable{0, 0, 1280, 1024};
  SDL_GetDisplayUsableBounds(0, &usable);
  // For a 1080 x 1920 display on a usable area of 1920 x 1040 at 0, 0: height 936, width 936 *
  // 1080 / 1920 = 526, placed at 697, 52.
  place_.h = std::max(480, usable.h * 9 / 10);
  place_.w = std::max(1, place_.h * display_w_ / display_h_);
  place_.x = usable.x + (usable.w - place_.w) / 2;
  place_.y = usable.y + (usable.h - place_.h) / 2;
  if (const unsigned long long limit = short_of_memory()) {
    std::fprintf(stderr, "yatai-crane: memory is limited to %llu MB: the window is drawn in software\n", limit >> 20);
    // Hints are read when the window and renderer are made, so they are set before open().
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // its window surface, too, without OpenGL
    software = true;
  }
  const WindowPlace fallback = place_;
  if (const auto saved = load_window_place(window_place_path())) place_ = fit_to_screens(*saved, screens());
  // open() is false only when there is no window at all. A second try is made only if the size
  // differs, since otherwise the default size has just failed.
  if (!open(software) && (place_.w != fallback.w || place_.h != fallback.h)) {
    std::fprintf(stderr, "yatai-crane: cannot open the window at its remembered size %dx%d (%s); it opens at its default size\n",
                 place_.w, place_.h, SDL_GetError());
    place_ = fallback;
    open(software);
  }
  if (!window_) {
    std::fprintf(stderr, "yatai-crane: cannot open a window: %s\n", SDL_GetError());
    return;
  }
  if (!renderer_ && !gl_) {
    std::fprintf(stderr, "yatai-crane: cannot draw in the window: %s\n", SDL_GetError());
    return;
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  set_icon();
  SDL_ShowWindow(window_);
  if (place_.fullscreen) {
    place_.fullscreen = false;
    toggle_fullscreen();
  }
}

bool GameWindow::open(bool software) {
  // Hidden until it can draw, so that a window made again for the fallback never flickers.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  // A failed open_gl() leaves window_ null, so a new window is made here without the OpenGL flag.
  // A missing renderer still returns true, and the constructor reports it.
  if (!software && open_gl(flags)) return true;
  window_ = SDL_CreateWindow(kTitle, place_.x, place_.y, place_.w, place_.h, flags);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  return window_ != nullptr;
}

bool GameWindow::open_gl(Uint32 flags) {
  // SDL chooses the window's pixel format from these attributes, so they come before the window is
  // created.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  std::string why;
  window_ = SDL_CreateWindow(kTitle, place_.x, place_.y, place_.w, place_.h, flags | SDL_WINDOW_OPENGL);
  if (window_) context_ = SDL_GL_CreateContext(window_);  // and makes it current
  if (context_) {
    gl_ = std::make_unique<GlRenderer>();
    if (!gl_->usable()) why = "its shaders cannot be built";
  } else {
    why = SDL_GetError();
  }
  if (why.empty()) {
    vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    return true;
  }
  std::fprintf(stderr, "yatai-crane: no OpenGL ES 2 for the window (%s): drawing in software\n",
               why.c_str());
  // Freed from the inside out while the context is still there, and the pointers cleared, so that
  // open() can start again.
  gl_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  SDL_GL_ResetAttributes();  // SDL's own renderer asks for what it needs
  return false;
}

GameWindow::~GameWindow() {
  if (window_) {
    WindowPlace p = place_;
    p.fullscreen = fullscreen_;
    save_window_place(window_place_path(), p);  // a place not remembered is no loss
  }
  gl_.reset();  // its textures belong to the context
  if (context_) SDL_GL_DeleteContext(context_);
  // Destroying the renderer frees its textures as well, so texture_ goes first.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void GameWindow::present(const eng::Canvas& canvas, const eng::DisplayList& over) {
  const SDL_Rect b = box();
  if (gl_) {
    int fw = 1, fh = 1;
    pixel_size(fw, fh);
    gl_->draw(canvas.frame(), canvas.surface_w(), canvas.surface_h(), {b.x, b.y, b.w, b.h}, fw,
              fh, eng::kBlack, &over);
    SDL_GL_SwapWindow(window_);
    return;
  }
  eng::Pixmap frame = canvas.render_last_frame();
  eng::rasterize(over, frame);
  // The texture is kept until the frame's size changes. If it cannot be made, this frame is black
  // and the next present() tries again.
  if (!texture_ || tex_w_ != frame.w || tex_h_ != frame.h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                 frame.w, frame.h);
    if (texture_) {
      SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    }
    tex_w_ = frame.w;
    tex_h_ = frame.h;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_) {
    SDL_UpdateTexture(texture_, nullptr, frame.px.data(), frame.w * 4);
    SDL_RenderCopy(renderer_, texture_, nullptr, &b);
  }
  SDL_RenderPresent(renderer_);
}

void GameWindow::device_reset() {
  // What the texture held is lost with the device; a null texture_ makes the next present() build
  // another.
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
}

// The icon is painted premultiplied; the window system wants plain alpha.
void GameWindow::set_icon() {
  eng::Pixmap icon = art::paint_icon(kIconSize);
  std::vector<Uint8> px(icon.px.begin(), icon.px.end());
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    if (a == 0 || a == 255) continue;
    // With alpha 128, a premultiplied 64 becomes (64 * 255 + 64) / 128 = 128. Half the alpha is
    // added to round, and min keeps a colour above its alpha within a byte.
    for (size_t c = 0; c < 3; ++c) px[i + c] = static_cast<Uint8>(std::min(255u, (px[i + c] * 255 + a / 2) / a));
  }
  // The surface borrows px without copying it, so px must outlive it; SDL keeps its own copy of
  // the icon.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), icon.w, icon.h, 32, icon.w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(window_, s);
  SDL_FreeSurface(s);
}

void GameWindow::toggle_fullscreen() {
  // Set before SDL is asked, so that the size events that follow do not make note_place()
  // overwrite the windowed place.
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (fullscreen_) {
    // SDL already reports the screen's size; a window that kept its own would show the
    // picture laid out for the screen cut to the window's corner.
    cover_screen_if_unmanaged(window_);
    return;
  }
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

// Counts real pixels, which outnumber window units on a high-density screen. Both come out at
// least 1, even when the queries fail.
void GameWindow::pixel_size(int& w, int& h) const {
  w = h = 1;
  if (gl_) {
    SDL_GL_GetDrawableSize(window_, &w, &h);
  } else if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  }
  w = std::max(1, w);
  h = std::max(1, h);
}

double GameWindow::pixel_scale() const {
  int lw = 1, lh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(window_, &lw, &lh);
  pixel_size(pw, ph);
  return static_cast<double>(pw) / std::max(1, lw);
}

void GameWindow::set_display(int display_w, int display_h) {
  display_w_ = std::max(1, display_w);
  display_h_ = std::max(1, display_h);
}

SDL_Rect GameWindow::box() const {
  int ww = 1, wh = 1;
  pixel_size(ww, wh);
  // The smaller ratio fits both ways. A 1080 x 1920 display in 1000 x 960 pixels: s = min(0.93,
  // 0.5), so the box is 540 x 960 at 230, 0, with bars left and right.
  const double s = std::min(static_cast<double>(ww) / display_w_, static_cast<double>(wh) / display_h_);
  const int w = std::max(1, static_cast<int>(display_w_ * s)), h = std::max(1, static_cast<int>(display_h_ * s));
  return {(ww - w) / 2, (wh - h) / 2, w, h};
}

void GameWindow::pixel_to_display(double px, double py, double& dx, double& dy) const {
  const SDL_Rect b = box();
  // Undoes box(): with a 1080 x 1920 display in a 540 x 960 box at 230, 0, pixel 500, 480 is
  // display 540, 960. Positions in the bars are not clamped: pixel x 0 gives -460.
  dx = (px - b.x) * display_w_ / b.w;
  dy = (py - b.y) * display_h_ / b.h;
}

void GameWindow::window_to_display(double x, double y, double& dx, double& dy) const {
  int lw = 1, lh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(window_, &lw, &lh);
  pixel_size(pw, ph);
  // SDL's mouse positions are in window units, so they are scaled to pixels first.
  pixel_to_display(x * pw / std::max(1, lw), y * ph / std::max(1, lh), dx, dy);
}

void GameWindow::fraction_to_display(double fx, double fy, double& dx, double& dy) const {
  int pw = 1, ph = 1;
  pixel_size(pw, ph);
  pixel_to_display(fx * pw, fy * ph, dx, dy);
}

}  // namespace platform

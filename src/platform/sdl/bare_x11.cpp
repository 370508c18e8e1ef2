#include "platform/sdl/bare_x11.hpp"

#include <SDL_syswm.h>

#if defined(YATAI_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define YATAI_BARE_X11 1
#endif

namespace platform {

#ifdef YATAI_BARE_X11
namespace {

// A window manager that follows the desktop conventions names its window on the root
// window; one that does not still sees the move below as a request of its own to judge.
bool window_manager_runs(Display* d) {
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  const bool named = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &n, &after, &data) == Success &&
                     data && n == 1;
  if (data) XFree(data);
  return named;
}

}  // namespace

void cover_screen_if_unmanaged(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  if (window_manager_runs(d)) return;
  SDL_Rect screen;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return;
  XMoveResizeWindow(d, info.info.x11.window, screen.x, screen.y, static_cast<unsigned>(screen.w),
                    static_cast<unsigned>(screen.h));
  XFlush(d);
}
#else
void cover_screen_if_unmanaged(SDL_Window*) {}
#endif

}  // namespace platform

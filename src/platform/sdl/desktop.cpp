#include "platform/sdl/desktop.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/data_dir.hpp"
#include "app/demo.hpp"
#include "app/loop.hpp"
#include "app/run.hpp"
#include "app/runtime.hpp"
#include "app/screen_mark.hpp"
#include "engine/clock.hpp"
#include "engine/input.hpp"
#include "engine/pixmap.hpp"
#include "engine/printable.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"
#include "game/results/service_layer.hpp"
#include "platform/sdl/audio_device.hpp"
#include "platform/sdl/game_window.hpp"
#include "platform/sdl/gamepads.hpp"
#include "platform/sdl/sdl_feedback.hpp"

namespace platform {

namespace {

// While the window is away (unfocused, minimised, hidden) the loop wakes this often at most.
constexpr int kAwayWaitMs = 250;
// The longest sleep between two presents, so that the window keeps presenting and answering
// through the hit-stop's hold.
constexpr double kMaxSleepMs = 1000.0 / 60;

std::string system_language() {
  std::string code = "en";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) code = locales[0].language;
    SDL_free(locales);
  }
  return code;
}

int key_code(SDL_Keycode k) {
  switch (k) {
    case SDLK_UP: return eng::kKeyUp;
    case SDLK_DOWN: return eng::kKeyDown;
    case SDLK_LEFT: return eng::kKeyLeft;
    case SDLK_RIGHT: return eng::kKeyRight;
    case SDLK_SPACE: return eng::kKeySpace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return eng::kKeyEnter;
    case SDLK_ESCAPE: return eng::kKeyEscape;
    case SDLK_BACKSPACE: return eng::kKeyBackspace;
    case SDLK_p: return eng::kKeyP;
    default: return -1;
  }
}

bool modifier_key(SDL_Keycode k) { return (k >= SDLK_LCTRL && k <= SDLK_RGUI) || k == SDLK_MODE; }

bool fullscreen_key(const SDL_KeyboardEvent& k) {
  if (k.keysym.sym == SDLK_F11) return true;
  return (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT);
}

// While a services screen is typed into, the system's text input is on (its keyboard layout,
// its input methods): the text, Backspace (repeating as it is held) and a paste go to the
// field. What a screen copies goes to the clipboard.
bool typing(app::Loop& loop) { return loop.screens().field().has_value(); }

void type_into_field(const SDL_KeyboardEvent& k, eng::Input& input) {
  if (k.keysym.sym == SDLK_BACKSPACE) input.text_event("\b");
  if (k.keysym.sym == SDLK_v && (k.keysym.mod & KMOD_CTRL)) {
    if (char* pasted = SDL_GetClipboardText()) {
      input.text_event(pasted);
      SDL_free(pasted);
    }
  }
}

void keep_text_input(app::Loop& loop) {
  if (typing(loop) != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (typing(loop)) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
  if (const std::string copy = loop.screens().take_copy(); !copy.empty()) SDL_SetClipboardText(copy.c_str());
}

// Whether the window has the player: focused, shown and not minimised. Focus counts as there
// until the window system says otherwise (some never announce the first focus).
struct Presence {
  bool focused = true, shown = true;
  bool away() const { return !focused || !shown; }
  void note(const SDL_WindowEvent& e) {
    switch (e.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: shown = false; break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN: shown = true; break;
      default: break;
    }
  }
};

// Whether presenting paces the loop: with vsync a present waits for the display's refresh, as
// the browser's frames do, and the loop runs a frame for each. Some systems take the swap
// interval and never wait; presents coming faster than any display refreshes show it, and the
// loop sleeps between frames from then on.
struct PresentPacing {
  static constexpr int kProbe = 30;                   // presents timed together
  static constexpr double kFastestRefreshMs = 3.5;    // past 240 Hz
  bool waits;
  int count = 0;
  double since = 0;
  void presented(double now_ms) {
    if (!waits) return;
    if (count++ == 0) {
      since = now_ms;
    } else if (count > kProbe) {
      waits = now_ms - since >= kProbe * kFastestRefreshMs;
      count = 0;
    }
  }
  void restart() { count = 0; }  // the time away says nothing of the display
};

// The sound card mixes on a thread of its own: never while a game frame changes the mixer.
class SoundCardLock final : public app::Loop::FrameHooks {
 public:
  explicit SoundCardLock(AudioDevice& audio) : audio_(audio) {}
  void before_frame() override { lock_.emplace(audio_); }
  void after_frame() override { lock_.reset(); }

 private:
  AudioDevice& audio_;
  std::optional<AudioDevice::Lock> lock_;
};

void run_loop(GameWindow& window, app::Loop& loop, eng::SystemClock& clock, AudioDevice& audio);

// One run of the game in the window: the settings the window supplies, the game, the loop,
// and the run to watch first, if any.
int run_game(const app::Options& opts, const std::optional<app::Run>& watched, GameWindow& window) {
  app::Options o = opts;
  if (o.lang.empty()) o.lang = system_language() == "es" ? "es" : "en";
  eng::SystemClock clock;
  app::Loop loop(o, o.data_dir.empty() ? app::default_data_dir() : o.data_dir, o.save_dir, clock);
  if (!loop.ok()) {
    std::fprintf(stderr, "yatai-crane: %s\n", loop.error().c_str());
    return 2;
  }
  AudioDevice audio(loop.mixer());
  SoundCardLock lock(audio);
  loop.set_hooks(&lock);
  loop.use_feedback(&sdl_feedback());
  loop.start();
  std::string why;
  if (watched && !loop.watch(*watched, why)) {
    std::fprintf(stderr, "yatai-crane: --watch %s: %s\n", eng::printable(o.watch).c_str(), why.c_str());
    return 2;
  }
  run_loop(window, loop, clock, audio);
  if (!loop.close_recording(loop.frames_run()) || !loop.ok()) {
    std::fprintf(stderr, "yatai-crane: %s\n", loop.error().c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int run_desktop(const app::Options& opts) {
  // The run to watch is read before any window opens: a file that is no run is told at once.
  std::optional<app::Run> watched;
  if (!opts.watch.empty()) {
    std::string why;
    watched = app::read_run_file(opts.watch, why);
    if (!watched) {
      std::fprintf(stderr, "yatai-crane: --watch: %s\n", why.c_str());
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "yatai-crane: cannot start the window: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    // The game display keeps its shape (by default the 9:16 of 1080 x 1920); the window may
    // have any, and shows the picture letterboxed at its own pixel size. YATAI_SOFTWARE_RENDER=1
    // shows the software rasterizer's picture instead (slow at window sizes, but the exact
    // picture of headless screenshots, handy for comparing).
    const char* software = std::getenv("YATAI_SOFTWARE_RENDER");
    GameWindow window(opts.display_w, opts.display_h, software && std::strcmp(software, "1") == 0);
    if (!window.ok()) {
      status = 1;
    } else {
      status = run_game(opts, watched, window);
    }
  }
  SDL_Quit();
  return status;
}

namespace {

// The window's loop: events, game frames at their pace, the picture.
void run_loop(GameWindow& window, app::Loop& loop, eng::SystemClock& clock, AudioDevice& audio) {
  eng::Input& input = loop.input();
  app::ScreenMark mark(loop.canvas().sprites(), loop.canvas().fonts());
  const bool software = !window.drawn_by_card();
  PresentPacing pacing{window.vsync()};
  const eng::DisplayList nothing_over;
  Gamepads pads;
  Presence presence;
  bool running = true, away = false;

  // The player has gone: the pause page opens where it can (one frame draws it), and nothing
  // runs until they are back.
  auto leave = [&] {
    audio.pause(true);
    if (loop.leave()) loop.step();
  };
  auto come_back = [&] {
    audio.pause(false);
    loop.come_back(clock.now_ms());
  };
  // The person's input passes through the demo (loop.admit), which swallows what hands it over.
  using Device = app::Demo::Device;
  using Phase = app::Demo::Phase;

  auto present = [&] {
    const eng::Canvas& canvas = loop.canvas();
    const eng::DisplayList* over = &nothing_over;
    if (const auto kind = loop.mark()) {
      // The mark keeps its size on the screen, whatever the surface's to the box's.
      const double ppp = window.pixel_scale() * canvas.surface_w() / std::max(1, window.box().w);
      over = &mark.list(canvas.surface_w(), canvas.surface_h(), ppp, *kind, loop.mark_in_spanish());
    }
    window.present(canvas, *over);
  };

  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      double dx, dy;
      switch (e.type) {
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          if (!loop.admit(Device::Pad, (std::int64_t{e.cbutton.which} << 8) | e.cbutton.button,
                     e.type == SDL_CONTROLLERBUTTONDOWN ? Phase::Press : Phase::Release))
            continue;
          break;
        case SDL_CONTROLLERAXISMOTION:
          if (!loop.admit(Device::Pad, (std::int64_t{e.caxis.which} << 8) | 0x80 | e.caxis.axis, Phase::Move))
            continue;
          break;
        default: break;
      }
      if (pads.handle(e, input)) continue;
      switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_WINDOWEVENT:
          presence.note(e.window);
          if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            window.note_place();
          break;
        case SDL_TEXTINPUT:
          input.text_event(e.text.text);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          if (e.type == SDL_KEYDOWN && typing(loop)) type_into_field(e.key, input);
          // The window's own keys, and modifiers alone, are never the game's or the demo's.
          if (fullscreen_key(e.key)) {
            if (e.type == SDL_KEYDOWN && !e.key.repeat) window.toggle_fullscreen();
          } else if (!e.key.repeat && !modifier_key(e.key.keysym.sym) &&
                     loop.admit(Device::Key, e.key.keysym.scancode,
                           e.type == SDL_KEYDOWN ? Phase::Press : Phase::Release) &&
                     key_code(e.key.keysym.sym) >= 0) {
            input.key_event(key_code(e.key.keysym.sym), e.type == SDL_KEYDOWN);
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (loop.admit(Device::Mouse, e.button.button,
                    e.type == SDL_MOUSEBUTTONDOWN ? Phase::Press : Phase::Release) &&
              e.button.button == SDL_BUTTON_LEFT) {
            window.window_to_display(e.button.x, e.button.y, dx, dy);
            input.pointer_event(0, dx, dy, e.type == SDL_MOUSEBUTTONDOWN);
          }
          break;
        case SDL_MOUSEMOTION:
          if (loop.admit(Device::Mouse, 0, Phase::Move)) {
            window.window_to_display(e.motion.x, e.motion.y, dx, dy);
            input.pointer_move(0, dx, dy);
          }
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
          const Phase phase = e.type == SDL_FINGERDOWN ? Phase::Press
                              : e.type == SDL_FINGERUP ? Phase::Release
                                                       : Phase::Move;
          if (!loop.admit(Device::Finger, e.tfinger.fingerId, phase)) break;
          window.fraction_to_display(e.tfinger.x, e.tfinger.y, dx, dy);
          // The system also turns the first finger into mouse events, which serve as the
          // primary pointer (id 0); every finger holds the game button's touch area.
          const int id = 1 + static_cast<int>(e.tfinger.fingerId % 7);
          if (phase == Phase::Move) {
            input.pointer_move(id, dx, dy);
          } else {
            input.pointer_event(id, dx, dy, phase == Phase::Press);
          }
          break;
        }
        case SDL_RENDER_DEVICE_RESET:
          window.device_reset();
          break;
        default: break;
      }
    }
    if (!running) break;
    if (presence.away() != away) {
      away = presence.away();
      if (away) {
        leave();
      } else {
        come_back();
      }
    }
    if (away) {
      if (presence.shown) present();
      SDL_WaitEventTimeout(nullptr, kAwayWaitMs);
      pacing.restart();
      continue;
    }

    // The picture is drawn at the size it is shown at (software drawing at most at the game
    // display's own size, since it is slow). The game on screen may change with any frame (a
    // watched run's, the player's): it is looked up each time.
    eng::Display& d = loop.world().display();
    window.set_display(d.display_w, d.display_h);
    SDL_Rect box = window.box();
    if (software && box.w > d.display_w) box = {0, 0, d.display_w, d.display_h};
    d.surface_w = box.w;
    d.surface_h = box.h;

    loop.run_due(clock.now_ms());
    keep_text_input(loop);
    present();
    pacing.presented(clock.now_ms());
    if (!pacing.waits)
      SDL_Delay(static_cast<Uint32>(std::min(kMaxSleepMs, loop.ms_until_due(clock.now_ms()))));
  }
}

}  // namespace

}  // namespace platform

#include "platform/sdl/desktop.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/autoplay.hpp"
#include "app/frame_pacer.hpp"
#include "app/runtime.hpp"
#include "engine/clock.hpp"
#include "engine/input.hpp"
#include "engine/pixmap.hpp"
#include "game/core/globals.hpp"
#include "platform/sdl/gpu_renderer.hpp"

namespace platform {

namespace {

void feed_audio(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<eng::Mixer*>(user);
  mixer->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * 2));
}

std::string system_language() {
  std::string code = "en";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) code = locales[0].language;
    SDL_free(locales);
  }
  return code;
}

// The letterboxed rectangle of the window that shows the surface.
SDL_Rect letterbox(int win_w, int win_h, int surf_w, int surf_h) {
  const double s = std::min(static_cast<double>(win_w) / surf_w, static_cast<double>(win_h) / surf_h);
  const int w = static_cast<int>(surf_w * s), h = static_cast<int>(surf_h * s);
  return {(win_w - w) / 2, (win_h - h) / 2, w, h};
}

int key_code(SDL_Keycode k) {
  switch (k) {
    case SDLK_UP: return eng::kKeyUp;
    case SDLK_SPACE: return eng::kKeySpace;
    default: return -1;
  }
}

}  // namespace

int run_desktop(const app::Options& opts) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "yatai-crane: cannot start the window: %s\n", SDL_GetError());
    return 1;
  }
  // A portrait 9:16 window that fits the screen.
  SDL_DisplayMode mode;
  int win_h = 960;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) win_h = std::max(480, mode.h * 9 / 10);
  int win_w = win_h * 9 / 16;
  SDL_Window* window = SDL_CreateWindow("Yatai Crane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        win_w, win_h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "yatai-crane: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_GetWindowSizeInPixels(window, &win_w, &win_h);

  app::Options o = opts;
  o.display_w = win_w;
  o.display_h = win_h;
  if (o.lang.empty()) o.lang = system_language() == "es" ? "es" : "en";
  std::string save_dir = o.save_dir;
  if (save_dir.empty()) {
    char* pref = SDL_GetPrefPath("", "yatai-crane");
    save_dir = pref ? pref : app::user_data_dir();
    SDL_free(pref);
  }

  eng::SystemClock clock;
  eng::Input input;
  app::Runtime rt(o, o.data_dir.empty() ? app::program_dir() : o.data_dir, save_dir, clock, input);

  SDL_AudioSpec want{}, have{};
  want.freq = eng::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = feed_audio;
  want.userdata = &rt.mixer();
  const SDL_AudioDeviceID audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio) SDL_PauseAudioDevice(audio, 0);

  rt.start();
  eng::World& w = rt.world();
  app::Autoplayer bot;  // --autoplay: the built-in player, for demos
  // YATAI_SOFTWARE_RENDER=1 draws every frame with the software rasterizer instead (slow at
  // window sizes, but the exact picture of headless screenshots, handy for comparing).
  const char* software_env = std::getenv("YATAI_SOFTWARE_RENDER");
  auto gpu = std::make_unique<GpuRenderer>(renderer);
  const bool software = (software_env && std::strcmp(software_env, "1") == 0) || !gpu->usable();
  SDL_Texture* texture = nullptr;  // the software picture
  int tex_w = 0, tex_h = 0;
  SDL_GameController* pad = nullptr;
  bool running = true, fullscreen = false;
  app::FramePacer pacer;

  // Window pixels to display (surface) pixels, through the letterbox.
  auto to_display = [&](double wx, double wy, double& dx, double& dy) {
    int ww, wh;
    SDL_GetWindowSizeInPixels(window, &ww, &wh);
    const eng::Display& d = w.display();
    const SDL_Rect box = letterbox(ww, wh, d.display_w, d.display_h);
    dx = (wx - box.x) * d.display_w / std::max(1, box.w);
    dy = (wy - box.y) * d.display_h / std::max(1, box.h);
  };
  auto scale_mouse = [&](int mx, int my, double& dx, double& dy) {
    int lw, lh, pw, ph;
    SDL_GetWindowSize(window, &lw, &lh);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    to_display(mx * static_cast<double>(pw) / std::max(1, lw), my * static_cast<double>(ph) / std::max(1, lh), dx, dy);
  };

  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      double dx, dy;
      switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          if (e.key.keysym.sym == SDLK_F11 && e.type == SDL_KEYDOWN) {
            fullscreen = !fullscreen;
            SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          } else if (!e.key.repeat && key_code(e.key.keysym.sym) >= 0) {
            input.key_event(key_code(e.key.keysym.sym), e.type == SDL_KEYDOWN);
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) {
            scale_mouse(e.button.x, e.button.y, dx, dy);
            input.pointer_event(0, dx, dy, e.type == SDL_MOUSEBUTTONDOWN);
          }
          break;
        case SDL_MOUSEMOTION:
          scale_mouse(e.motion.x, e.motion.y, dx, dy);
          input.pointer_move(0, dx, dy);
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
          int ww, wh;
          SDL_GetWindowSizeInPixels(window, &ww, &wh);
          to_display(e.tfinger.x * ww, e.tfinger.y * wh, dx, dy);
          // The system also turns the first finger into mouse events, which serve as the
          // primary pointer (id 0); every finger holds the game button's touch area.
          const int id = 1 + static_cast<int>(e.tfinger.fingerId % 7);
          if (e.type == SDL_FINGERMOTION) {
            input.pointer_move(id, dx, dy);
          } else {
            input.pointer_event(id, dx, dy, e.type == SDL_FINGERDOWN);
          }
          break;
        }
        case SDL_RENDER_DEVICE_RESET:
          gpu->forget_textures();
          break;
        case SDL_CONTROLLERDEVICEADDED:
          if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
          break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
          if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
            input.key_event(eng::kKeyUp, e.type == SDL_CONTROLLERBUTTONDOWN);
          }
          break;
        default: break;
      }
    }
    if (!running) break;

    for (int n = pacer.due(clock.now_ms()); n > 0; --n) {
      if (o.autoplay) bot.play(w, input);
      if (audio) SDL_LockAudioDevice(audio);
      w.frame();
      if (audio) SDL_UnlockAudioDevice(audio);
      if (const double hold = clock.take_hold_ms(); hold > 0) {
        pacer.hold(clock.now_ms(), hold);
        break;
      }
    }

    const eng::Canvas& canvas = rt.canvas();
    SDL_Texture* shown = nullptr;
    if (software) {
      const eng::Pixmap frame = canvas.render_last_frame();
      if (!texture || tex_w != frame.w || tex_h != frame.h) {
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                    frame.w, frame.h);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        tex_w = frame.w;
        tex_h = frame.h;
      }
      SDL_UpdateTexture(texture, nullptr, frame.px.data(), frame.w * 4);
      shown = texture;
    } else {
      shown = gpu->draw(canvas.frame(), canvas.surface_w(), canvas.surface_h());
    }
    int ow, oh;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (shown) {
      int sw, sh;
      SDL_QueryTexture(shown, nullptr, nullptr, &sw, &sh);
      const SDL_Rect box = letterbox(ow, oh, sw, sh);
      SDL_RenderCopy(renderer, shown, nullptr, &box);
    }
    SDL_RenderPresent(renderer);

    SDL_Delay(static_cast<Uint32>(pacer.ms_until_due(clock.now_ms())));
  }

  w.end_game();
  if (audio) SDL_CloseAudioDevice(audio);
  if (pad) SDL_GameControllerClose(pad);
  if (texture) SDL_DestroyTexture(texture);
  gpu.reset();  // its textures belong to the renderer
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace platform

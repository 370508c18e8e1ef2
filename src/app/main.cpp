// main.cpp -- yatai-crane: reads the command line and runs the game in a window or headless.
#include <iostream>

#include "app/headless.hpp"
#include "app/options.hpp"

#ifdef YATAI_HAVE_SDL
#include "platform/sdl/desktop.hpp"
#endif

int main(int argc, char** argv) {
  std::string error;
  const auto opts = app::parse_options(argc, argv, error);
  if (!opts) {
    if (error == "help") {
      std::cout << app::kUsage;
      return 0;
    }
    std::cerr << "yatai-crane: " << error << "\n";
    return 2;
  }
  if (opts->headless) return app::run_headless(*opts);
#ifdef YATAI_HAVE_SDL
  return platform::run_desktop(*opts);
#else
  std::cerr << "yatai-crane: this build has no window; use --headless\n";
  return 2;
#endif
}

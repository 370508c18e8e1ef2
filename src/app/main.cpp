// main.cpp -- yatai-crane: reads the command line and runs the game in a window or headless.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/errors.hpp"
#include "app/options.hpp"
#include "platform/headless/runner.hpp"

#ifdef YATAI_HAVE_SDL
#include "platform/sdl/desktop.hpp"
#endif

namespace {

// A data folder named on the command line must hold the game's data, or nothing would show.
bool check_data_dir(const std::string& dir, std::string& error) {
  if (dir.empty()) return true;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    error = "--data-dir " + dir + ": no such folder";
    return false;
  }
  if (!std::filesystem::exists(std::filesystem::path(dir) / "idiomas.ini.txt", ec) ||
      !std::filesystem::is_directory(std::filesystem::path(dir) / "fonts", ec)) {
    error = "--data-dir " + dir + ": not the game's data folder (no idiomas.ini.txt and fonts/)";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto opts = app::parse_options(argc, argv, error);
  if (!opts) return app::report_error(error);
  if (opts->help) {
    std::cout << app::kUsage;
    return 0;
  }
  if (opts->version) {
    std::cout << app::kNameAndVersion << "\n";
    return 0;
  }
  if (!check_data_dir(opts->data_dir, error)) return app::report_error(error);
  if (opts->headless) return platform::run_headless(*opts);
#ifdef YATAI_HAVE_SDL
  return platform::run_desktop(*opts);
#else
  return app::report_error("this build has no window; use --headless");
#endif
}

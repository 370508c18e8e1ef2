// main.cpp -- yatai-crane: reads the command line and runs the game in a window or headless.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <system_error>

#include "app/errors.hpp"
#include "app/options.hpp"
#include "app/runtime.hpp"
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

// Out of memory anywhere, on any thread: one line and an end on the spot. Nothing more is
// written, so the save stays as it was on disk (a write under way leaves only its temporary
// file, which the next start clears).
// Threads that run out together say it once: the first to get here writes the line and ends
// the process, the others wait for that.
[[noreturn]] void out_of_memory() {
  static std::atomic_flag said;
  static const char kLine[] = "yatai-crane: out of memory; the game ends here, its save left as it was\n";
  if (said.test_and_set()) {
    for (;;) ::pause();
  }
  if (::write(STDERR_FILENO, kLine, sizeof kLine - 1) < 0) ::_exit(1);
  ::_exit(1);
}

// Prints `text` on stdout: 0, or 2 and a line saying why it could not be written.
int print(const std::string& what, const std::string& text) {
  errno = 0;
  std::cout << text << std::flush;
  if (std::cout) return 0;
  return app::report_error("cannot write " + what + " to the standard output" +
                           (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(out_of_memory);
  std::string error;
  auto opts = app::parse_options(argc, argv, error);
  if (!opts) return app::report_error(error);
  if (opts->help) return print("the help", app::kUsage);
  if (opts->version) return print("the version", std::string(app::kNameAndVersion) + "\n");
  if (!check_data_dir(opts->data_dir, error)) return app::report_error(error);
  if (opts->save_dir.empty()) {
    opts->save_dir = app::user_data_dir();
    if (opts->save_dir.empty()) {
      return app::report_error("no folder for the save: HOME is not set and the user has no home folder (--save-dir DIR names one)");
    }
  }
  if (opts->headless) return platform::run_headless(*opts);
#ifdef YATAI_HAVE_SDL
  return platform::run_desktop(*opts);
#else
  return app::report_error("this build has no window; use --headless");
#endif
}

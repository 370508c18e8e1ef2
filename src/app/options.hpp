// options.hpp -- the command line of yatai-crane (desktop and headless).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Screenshot {
  long frame;
  std::string path;
};

struct Options {
  bool headless = false;
  long frames = 600;
  std::optional<unsigned long long> seed;
  std::string save_dir;  // empty: the user's data folder
  std::string data_dir;  // empty: beside the program
  int display_w = 1080, display_h = 1920;
  std::string lang;  // empty: the system's
  std::string input;
  std::string dump;
  std::vector<long> dump_at;
  long dump_every = 0;
  std::vector<Screenshot> screenshots;
  bool services = true;
  bool autoplay = false;
  bool start_play = false;
  bool desktop_boot = false;
  std::vector<std::string> dump_kinds;
};

// Parses argv. On a bad argument returns nothing and sets `error` to one line naming it.
std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error);

extern const char* const kUsage;

}  // namespace app

// options.hpp -- the command line of yatai-crane (desktop and headless) and its help text.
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
  bool help = false;     // --help: print the usage and stop
  bool version = false;  // --version: print the name and version and stop
  bool headless = false;
  long frames = 600;
  bool frames_given = false;  // --frames was given (a recording's length does not override it)
  std::optional<unsigned long long> seed;
  std::string save_dir;  // empty: the user's data folder
  std::string data_dir;  // empty: beside the program
  int display_w = 1080, display_h = 1920;
  bool display_given = false;  // --display was given (a script's header does not override it)
  std::string lang;  // empty: the system's
  std::string input;
  std::string record;  // write the run's input here as an input script
  std::string runs;    // headless: write each finished session's run into this folder
  std::string watch;   // play this run file for the player to watch, then the title
  std::string dump;
  std::vector<long> dump_at;
  long dump_every = 0;
  std::vector<Screenshot> screenshots;
  bool services = true;      // --services off: none at all
  std::string services_url;  // --services URL: that server's (normalized); empty: the local stand-in
  bool services_given = false;
  bool autoplay = false;
  long give_up = 0;  // the built-in player lets its pieces fall after this many frames of a session; 0 never
  bool start_play = false;
  bool start_given = false;  // --start was given
  bool desktop_boot = false;
  std::vector<std::string> dump_kinds;
};

// Parses argv. On a bad argument returns nothing and sets `error` to one line naming it.
std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error);

// The window's game services when the command line names none: the server that
// YATAI_SERVICES names, else the one the build carries (-DYATAI_SERVICES_URL), else the local
// stand-in. Headless runs keep the stand-in unless told. False, with `error`, when the
// environment's address is not one.
bool services_from_environment(Options& o, std::string& error);

// For a run of o.frames frames: a one-line error naming a screenshot or dump asked for after
// the last frame (it would never be made), or empty.
std::string frames_past_the_end(const Options& o);

// The help text of --help: the options, the window's controls and the environment.
extern const char* const kUsage;
// "yatai-crane VERSION", for --version.
extern const char* const kNameAndVersion;

}  // namespace app

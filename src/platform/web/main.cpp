// main.cpp -- yatai-crane in the browser: the page passes the game's options (from its
// address and the browser's language) as the command line; the game then runs on the page's
// display frames after main() returns.
#include <cstdio>

#include "app/input_script.hpp"
#include "app/options.hpp"
#include "engine/atomic_file.hpp"
#include "platform/web/browser.hpp"

int main(int argc, char** argv) {
  std::string error;
  const auto opts = app::parse_options(argc, argv, error);
  if (!opts) {
    std::fprintf(stderr, "yatai-crane: %s\n", error.c_str());
    return 2;
  }
  // Scripted input, from the page's test hook.
  std::vector<app::ScriptEvent> script;
  if (!opts->input.empty()) {
    const auto text = eng::read_file(opts->input);
    auto parsed = text ? app::parse_input_script(*text, error) : std::nullopt;
    if (!parsed) {
      std::fprintf(stderr, "yatai-crane: %s: %s\n", opts->input.c_str(),
                   text ? error.c_str() : "cannot be read");
      return 2;
    }
    script = std::move(*parsed);
  }
  platform::run_browser(*opts, std::move(script));
  return 0;
}

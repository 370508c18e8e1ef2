// main.cpp -- yatai-crane in the browser: the page passes the game's options (from its
// address and the browser's language) as the command line; the game then runs on the page's
// display frames after main() returns.
#include <cstdio>
#include <memory>

#include "app/input_script.hpp"
#include "app/options.hpp"
#include "platform/web/browser.hpp"

int main(int argc, char** argv) {
  std::string error;
  const auto opts = app::parse_options(argc, argv, error);
  if (!opts) {
    std::fprintf(stderr, "yatai-crane: %s\n", error.c_str());
    return 2;
  }
  // Scripted input, from the page's test hook.
  std::unique_ptr<app::ScriptReader> script;
  if (!opts->input.empty()) {
    script = std::make_unique<app::ScriptReader>();
    if (!script->open(opts->input, error)) {
      std::fprintf(stderr, "yatai-crane: %s\n", error.c_str());
      return 2;
    }
  }
  platform::run_browser(*opts, std::move(script));
  return 0;
}

// verify_runs.cpp -- yatai-verify-runs FILE...: replays session runs with this build's game
// core and prints each one's figures or why it is refused (exit status 0 only when every one
// verifies), for the browser's tests to confirm a run the page recorded.
#include <iostream>
#include <string>
#include <vector>

#include "app/replay.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> files(argv + 1, argv + argc);
  return app::verify_files(files, std::cout, std::cerr);
}

/*
 * Gives callers a printed failure and its exit status in one call.
 */
#include "app/errors.hpp"

#include <iostream>

#include "engine/printable.hpp"

namespace app {

int report_error(std::string_view message) {
  std::cerr << "yatai-crane: " << eng::printable(message) << "\n";
  return 2;
}

}  // namespace app

// errors.hpp -- the program's error lines: one line on stderr, "yatai-crane: ..." with every
// byte that could break the line or drive the terminal written as an escape.
#pragma once
#include <string_view>

namespace app {

// Prints "yatai-crane: MESSAGE" (made printable) on stderr and returns exit status 2.
int report_error(std::string_view message);

}  // namespace app

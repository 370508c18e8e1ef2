// errors.hpp -- the program's error lines: one line on stderr, "yatai-crane: ..." with every
// byte that could break the line or drive the terminal written as an escape.
#pragma once
#include <string>
#include <string_view>

namespace app {

// The text with control bytes (C0, DEL, C1) and bytes that are not UTF-8 written as \xNN
// (\n, \r, \t, \e by name) and the backslash doubled; printable UTF-8 is kept.
std::string printable(std::string_view text);

// Prints "yatai-crane: MESSAGE" (made printable) on stderr and returns exit status 2.
int report_error(std::string_view message);

}  // namespace app

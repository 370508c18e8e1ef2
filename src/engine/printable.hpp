// printable.hpp -- text made safe for one line of a terminal: every byte that could break the
// line or drive the terminal written as an escape.
#pragma once
#include <string>
#include <string_view>

namespace eng {

// The text with control bytes (C0, DEL, C1) and bytes that are not UTF-8 written as \xNN
// (\n, \r, \t, \e by name) and the backslash doubled; printable UTF-8 is kept.
std::string printable(std::string_view text);

}  // namespace eng

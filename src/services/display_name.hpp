// display_name.hpp -- the rules of a player's display name: valid UTF-8, trimmed, 1 to 16
// characters, printable (no control, format or direction-override characters).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace svc {

constexpr std::size_t kNameMaxChars = 16;

// The name as it is kept (trimmed of spaces at both ends), or nothing with `why` set to a short
// reason when it breaks a rule.
std::optional<std::string> clean_display_name(std::string_view typed, std::string* why);

// Whether `s` is valid UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool valid_utf8(std::string_view s);

}  // namespace svc

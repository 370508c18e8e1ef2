// base64.hpp -- base64 text of bytes (standard alphabet, '=' padding), as the save file stores
// its values.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace eng {

std::string base64_encode(std::string_view bytes);

// The bytes that `text` encodes, or nothing when it is not canonical base64: a character
// outside the alphabet, a length that is not a multiple of four, misplaced padding or
// padding bits that are not zero. Whitespace around the text is ignored.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace eng

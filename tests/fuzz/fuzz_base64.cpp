// base64 decodes only its one spelling of each byte string, and the save's values decode
// only to whole numbers in range.
#include <cmath>
#include <string>
#include <string_view>

#include "engine/base64.hpp"
#include "game/core/save_file.hpp"
#include "harnesses.hpp"

namespace fuzz {

void base64(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(eng::base64_decode(eng::base64_encode(text)) == text);
  if (const auto bytes = eng::base64_decode(text)) {
    const std::string again = eng::base64_encode(*bytes);
    FUZZ_CHECK(text.find(again) != std::string_view::npos);  // the same text, less whitespace
  }
  if (const auto n = game::decode_save_value(text)) {
    FUZZ_CHECK(*n >= 0 && *n <= game::kMaxSaveValue && *n == std::floor(*n));
    FUZZ_CHECK(game::decode_save_value(game::encode_save_value(*n)) == *n);
  }
}

}  // namespace fuzz

YATAI_FUZZ_ENTRY(base64)

// Any language table gives a text for every key the game looks up.
#include <string>
#include <string_view>

#include "game/core/language.hpp"
#include "harnesses.hpp"

namespace fuzz {

void language(const std::uint8_t* data, std::size_t size) {
  const std::string_view table(reinterpret_cast<const char*>(data), size);
  for (int idioma : {0, 1}) {
    for (int key = 1; key <= 21; ++key) {
      const std::string text = game::lang_text_in(table, idioma, key);
      FUZZ_CHECK(!text.empty() || table.find(std::to_string(key)) != std::string_view::npos);
      FUZZ_CHECK(text.find("\\n") == std::string::npos);
    }
  }
}

}  // namespace fuzz

YATAI_FUZZ_ENTRY(language)

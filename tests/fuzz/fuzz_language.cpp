// Any language table gives a text for every key the game looks up.
#include <string>
#include <string_view>

#include "game/core/language.hpp"
#include "harnesses.hpp"

namespace fuzz {

void language(const std::uint8_t* data, std::size_t size) {
  const std::string_view table(reinterpret_cast<const char*>(data), size);
  // The table's reader drops NUL bytes, so a key may be spelt across them.
  std::string named(table);
  std::erase(named, '\0');
  for (int idioma : {0, 1}) {
    for (int key = 1; key <= 21; ++key) {
      const std::string text = game::lang_text_in(table, idioma, key);
      FUZZ_CHECK(!text.empty() || named.find(std::to_string(key)) != std::string::npos);
      FUZZ_CHECK(text.find("\\n") == std::string::npos);
    }
  }
}

}  // namespace fuzz

YATAI_FUZZ_ENTRY(language)

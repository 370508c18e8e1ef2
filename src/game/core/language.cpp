/*
 * Looks up a text by language and key number, parsing the whole table again on each call.
 * lang_text loads the file from the folder set beforehand and leaves the lookup to lang_text_in.
 */
#include "game/core/language.hpp"

#include <filesystem>

#include "engine/atomic_file.hpp"
#include "engine/ini.hpp"

namespace game {

namespace {
std::string g_data_dir;
}

void set_data_dir(const std::string& dir) { g_data_dir = dir; }

const std::string& data_dir() { return g_data_dir; }

std::string lang_text(int idioma, int key) {
  const std::string path = (std::filesystem::path(g_data_dir) / "idiomas.ini.txt").string();
  return lang_text_in(eng::read_file(path).value_or(""), idioma, key);
}

std::string lang_text_in(std::string_view table, int idioma, int key) {
  const eng::IniFile ini = eng::IniFile::parse(table);
  std::string text = ini.get(std::to_string(idioma), std::to_string(key)).value_or("0");
  // Two characters become one, so resuming at i + 1 starts just past the new line break.
  for (std::size_t i = text.find("\\n"); i != std::string::npos; i = text.find("\\n", i + 1)) {
    text.replace(i, 2, "\n");
  }
  return text;
}

}  // namespace game

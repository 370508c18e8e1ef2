#include "game/core/language.hpp"

#include <filesystem>

#include "engine/ini.hpp"

namespace game {

namespace {
std::string g_data_dir;
}

void set_data_dir(const std::string& dir) { g_data_dir = dir; }

const std::string& data_dir() { return g_data_dir; }

std::string lang_text(int idioma, int key) {
  const std::string path = (std::filesystem::path(g_data_dir) / "idiomas.ini.txt").string();
  const eng::IniFile table = eng::IniFile::load(path);
  std::string text = table.get(std::to_string(idioma), std::to_string(key)).value_or("0");
  for (std::size_t i = text.find("\\n"); i != std::string::npos; i = text.find("\\n", i + 1)) {
    text.replace(i, 2, "\n");
  }
  return text;
}

}  // namespace game

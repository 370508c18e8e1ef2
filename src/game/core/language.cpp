#include "game/core/language.hpp"

#include <cstdio>
#include <filesystem>

#include "engine/atomic_file.hpp"
#include "engine/ini.hpp"
#include "engine/printable.hpp"

namespace game {

namespace {

std::string g_data_dir;

// Every key the menus, the profile page, the services' screens and the results read.
constexpr int kKeys[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21};
constexpr const char* kLanguages[] = {"English", "Spanish"};

std::string table_path() { return (std::filesystem::path(g_data_dir) / "idiomas.ini.txt").string(); }

eng::FileRead read_table() { return eng::read_file_capped(table_path(), eng::kMaxSmallFileBytes); }

// One line on stderr when the table cannot be read or lacks texts the game shows, naming them:
// they show as "0", which alone would look like a fault of the game.
void check_table() {
  const eng::FileRead r = read_table();
  if (r.status != eng::ReadStatus::Ok) {
    std::fprintf(stderr, "yatai-crane: %s; the menus show 0 for their texts\n",
                 eng::read_problem(table_path(), r, eng::kMaxSmallFileBytes).c_str());
    return;
  }
  const eng::IniFile ini = eng::IniFile::parse(r.bytes);
  std::string missing;
  for (int idioma = 0; idioma < 2; ++idioma) {
    std::string keys;
    for (const int key : kKeys) {
      if (!ini.has_key(std::to_string(idioma), std::to_string(key))) keys += " " + std::to_string(key);
    }
    if (keys.empty()) continue;
    if (!missing.empty()) missing += ";";
    missing += std::string(" ") + kLanguages[idioma] + " [" + std::to_string(idioma) + "]" + keys;
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "yatai-crane: the language table %s lacks texts, which show as 0:%s\n",
                 eng::printable(table_path()).c_str(), missing.c_str());
  }
}

}  // namespace

void set_data_dir(const std::string& dir) {
  g_data_dir = dir;
  check_table();
}

const std::string& data_dir() { return g_data_dir; }

std::string lang_text(int idioma, int key) { return lang_text_in(read_table().bytes, idioma, key); }
std::string lang_text_in(std::string_view table, int idioma, int key) {
  const eng::IniFile ini = eng::IniFile::parse(table);
  std::string text = ini.get(std::to_string(idioma), std::to_string(key)).value_or("0");
  for (std::size_t i = text.find("\\n"); i != std::string::npos; i = text.find("\\n", i + 1)) {
    text.replace(i, 2, "\n");
  }
  return text;
}

}  // namespace game

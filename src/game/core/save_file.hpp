// save_file.hpp -- the save file guardar.ini: where it lives, and the short open, read or
// write, close access that a handler makes. Each value is the base64 of a decimal text.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/ini.hpp"

namespace game {

// The save folder, set once at start (--save-dir or the platform's data folder). Creates the
// folder if needed and removes what an interrupted write left behind.
void set_save_dir(const std::string& dir);
// DIR/guardar.ini (just "guardar.ini", in the working folder, while no folder is set).
std::string save_path();

// The stored text of n: base64 of its whole decimal text, rounded; negative or not a number
// gives 0.
std::string encode_save_value(double n);
// The number a stored text holds, or nothing if it is not base64 of a decimal number.
std::optional<double> decode_save_value(std::string_view text);

// Opening loads the file (a missing or unreadable one is empty); close() or the destructor
// writes it back atomically if anything was written. Every section, key and value read from
// the file is kept as it was, readable or not, so a rewrite loses nothing the game knows.
class SaveFile {
 public:
  SaveFile();
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  bool has_section(const std::string& section) const;
  bool has_key(const std::string& section, const std::string& key) const;
  // The key's number; `def` when the key is absent or its text does not decode.
  double read(const std::string& section, const std::string& key, double def) const;
  void write(const std::string& section, const std::string& key, double n);
  // Writes pending changes; false if the file could not be replaced (the old one stays).
  bool close();

 private:
  eng::IniFile ini_;
  bool dirty_ = false;
};

}  // namespace game

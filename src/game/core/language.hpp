// language.hpp -- the language table idiomas.ini.txt: the menu and results texts, one section
// per language ("0" English, "1" Spanish), keyed by number.
#pragma once
#include <string>
#include <string_view>

namespace game {

// The folder of the game's data files (--data-dir, or beside the program), set once at start.
// A language table that cannot be read, or that lacks texts the game shows, is said then, in
// one line on stderr naming what is missing.
void set_data_dir(const std::string& dir);
const std::string& data_dir();

// Text `key` of language `idioma`, read from the table at each call; "0" when the table, the
// language or the key is missing (or the table is not a regular file, or over 1 MB). The table writes a line break as the two characters \n.
std::string lang_text(int idioma, int key);
// The same lookup in a table's text.
std::string lang_text_in(std::string_view table, int idioma, int key);

}  // namespace game

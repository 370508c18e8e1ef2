/*
 * Checks the words the game shows: the language table read from the data directory, and the texts
 * and achievement names compiled into the game. The table tests write their own table into a
 * temporary directory, point the game at it and look texts up by language and key. A separate test
 * reads the table in the build directory. The last one walks the built-in texts through the global
 * language setting, which it puts back to 0 at the end.
 */
#include <gtest/gtest.h>

#include "temp_dir.hpp"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/globals.hpp"
#include "game/core/language.hpp"
#include "game/core/texts.hpp"
#include "game/results/logros.hpp"

namespace fs = std::filesystem;
using game::lang_text;

namespace {

class LanguageTable : public testing::Test {
 protected:
  void SetUp() override {
    game::set_data_dir(dir.string());
  }
  // Replaces the whole table. Binary mode keeps the line ends just as the test wrote them, so CRLF
  // and LF can be mixed.
  void put(const std::string& text) {
    std::ofstream(dir / "idiomas.ini.txt", std::ios::binary) << text;
  }
  // Must stay declared before `dir`, which is initialised from its path.
  test::TempDir tmp;
  fs::path dir{tmp.path};
};

// Decodes UTF-8; false on a malformed sequence or a character the fonts lack (beyond Latin-1).
bool latin1_utf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) continue;
    // These two lead bytes cover U+0080 to U+00FF: ¿ is C2 BF, for example.
    if (c != 0xC2 && c != 0xC3) return false;
    // Steps onto the continuation byte; a text that ends right after its lead byte fails here.
    if (++i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace

TEST_F(LanguageTable, LooksUpTheSectionOfTheLanguage) {
  // The doubled backslash puts a backslash and an n in the file, which the lookup must turn into a
  // real line break.
  put("[0]\r\n1=Tap to start\r\n21=Two\\nlines\r\n[1]\n1=Toca para empezar\n12=\\n¿Salir?\\n\n");
  const struct {
    int idioma, key;
    const char* text;
  } cases[] = {
      {0, 1, "Tap to start"},
      {1, 1, "Toca para empezar"},
      {0, 21, "Two\nlines"},
      {1, 12, "\n¿Salir?\n"},
      {1, 18, "0"},  // key missing
      {1, 21, "0"},  // key only in the other language
      {2, 1, "0"},   // language missing
  };
  for (const auto& c : cases)
    EXPECT_EQ(lang_text(c.idioma, c.key), c.text) << c.idioma << "/" << c.key;
}

TEST_F(LanguageTable, MissingOrBrokenTableShowsZero) {
  EXPECT_EQ(lang_text(0, 1), "0");
  // The explicit length carries the zero bytes, where a plain C string would end. The section
  // header is left unclosed.
  put(std::string("\x89PNG\r\n\x1a\n\0\0[0", 13));
  EXPECT_EQ(lang_text(0, 1), "0");
}

TEST_F(LanguageTable, WhatTheTableLacksIsSaidOnceAtTheStart) {
  const int keys[] = {1, 2, 21, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 20};
  std::string table;
  for (const int idioma : {0, 1}) {
    table += "[" + std::to_string(idioma) + "]\n";
    for (const int key : keys) {
      // Leaves out English 3 and Spanish 18 and 20, the gaps that the "lacking" row expects to be
      // named.
      if ((idioma == 0 && key == 3) || (idioma == 1 && (key == 18 || key == 20))) continue;
      table += std::to_string(key) + "=text\n";
    }
  }
  const std::string path = (dir / "idiomas.ini.txt").string();
  // The "whole" row fills the gaps by opening both sections a second time, so repeated sections
  // have to add up.
  const struct {
    const char* what;
    std::string text;  // nothing: no table
    std::string said;
  } rows[] = {
      {"whole", table + "[1]\n18=Jugar\n20=Volver\n[0]\n3=Statistics\n", ""},
      {"lacking", table, "yatai-crane: the language table " + path + " lacks texts, which show as 0: English [0] 3; Spanish [1] 18 20\n"},
      {"missing", "", "yatai-crane: cannot read " + path + " (No such file or directory); the menus show 0 for their texts\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove(path);
    if (!row.text.empty()) put(row.text);
    testing::internal::CaptureStderr();
    // The directory is the same in each row, yet each expects its own message, so setting it again
    // must start afresh.
    game::set_data_dir(dir.string());
    // Nineteen lookups, all Spanish, must yield one message, which names the English gap too.
    for (const int key : keys) lang_text(1, key);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), row.said);
  }
}

TEST(ShippedLanguageTable, HasEveryTextTheGameShowsInBothLanguages) {
  game::set_data_dir(YATAI_BUILD_DIR);
  for (int idioma : {0, 1}) {
    for (int key : {1, 2, 21, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 20}) {
      const std::string text = lang_text(idioma, key);
      SCOPED_TRACE(std::to_string(idioma) + "/" + std::to_string(key) + ": " + text);
      EXPECT_NE(text, "0");
      EXPECT_FALSE(text.empty() || text.ends_with(':'));  // the screens add the colons
      EXPECT_TRUE(latin1_utf8(text));
    }
  }
  // Catches both languages being answered from one section.
  EXPECT_NE(lang_text(0, 1), lang_text(1, 1));
}

// The texts outside the table: every one written in every language (in its own words, but
// for the few that are the same in both), in letters the fonts have, and each accent mark on a
// letter its text has (a rewording that drops the word would leave the mark hanging at the
// text's edge).
TEST(GameTexts, EveryTextIsWrittenInEveryLanguageAndEachAccentFindsItsLetter) {
  for (int idioma = 0; idioma < game::kLanguages; ++idioma) {
    game::g.idioma = idioma;
    for (int k = 0; k <= static_cast<int>(game::kLastText); ++k) {
      const auto key = static_cast<game::Text>(k);
      const std::string text = game::text(key);
      SCOPED_TRACE(std::to_string(idioma) + "/" + std::to_string(k) + ": " + text);
      EXPECT_FALSE(text.empty());
      EXPECT_TRUE(latin1_utf8(text));
      if (const auto a = game::accent(key)) {
        EXPECT_NE(text.find(a->word), std::string::npos);
        // The letter is an index into the word: for five bytes, 0 to 4.
        EXPECT_LT(a->letter, a->word.size());
      }
    }
    // Language 0 is the one compared against, so it is skipped.
    if (idioma > 0) {
      for (int k = 0; k <= static_cast<int>(game::kLastText); ++k) {
        const auto key = static_cast<game::Text>(k);
        if (key == game::Text::Total || key == game::Text::Experience || key == game::Text::Demo) continue;
        EXPECT_STRNE(game::text(key, idioma), game::text(key, 0)) << k << " is left in English";
      }
    }
    for (int n = 1; n <= game::kAchievements; ++n) {
      EXPECT_STRNE(game::achievement_name(n), "") << n;
      EXPECT_STRNE(game::achievement_description(n), "") << n;
    }
  }
  // The setting is global and would otherwise carry over into later tests in this process.
  game::g.idioma = 0;
}

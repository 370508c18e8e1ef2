#include <gtest/gtest.h>

#include "temp_dir.hpp"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/atomic_file.hpp"
#include "engine/base64.hpp"
#include "engine/ini.hpp"

namespace fs = std::filesystem;
using eng::IniFile;

namespace {

class StorageDir : public testing::Test {
 protected:
  void SetUp() override {
  }
  static void put(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  test::TempDir tmp;
  fs::path dir{tmp.path};
};

}  // namespace

// --- base64 ---

TEST(Base64, KnownEncodings) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},        {"0", "MA=="},        {"1", "MQ=="},          {"12", "MTI="},
      {"120", "MTIw"}, {"1000", "MTAwMA=="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="},
  };
  for (const auto& [plain, coded] : cases) {
    EXPECT_EQ(eng::base64_encode(plain), coded) << plain;
    EXPECT_EQ(eng::base64_decode(coded), plain) << coded;
  }
}

TEST(Base64, RoundTripsEveryByteAtEveryLength) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(eng::base64_decode(eng::base64_encode(bytes)), bytes) << "length " << i;
    bytes += static_cast<char>((i * 151 + 7) & 0xFF);
  }
  const std::string large(100000, '\x9c');
  EXPECT_EQ(eng::base64_decode(eng::base64_encode(large)), large);
}

TEST(Base64, ToleratesSurroundingWhitespace) {
  EXPECT_EQ(eng::base64_decode("  MTIw\r\n"), "120");
  EXPECT_EQ(eng::base64_decode("\tMQ== "), "1");
}

TEST(Base64, RejectsMalformedText) {
  const char* const bad[] = {
      "M",         // length
      "MQ=",       // length
      "MTIwM",     // length
      "M===",      // too much padding
      "====",      // nothing but padding
      "MQ==MQ==",  // padding in the middle
      "M=Q=",      // padding before data
      "MR==",      // unused bits set: not the one spelling of "1"
      "MTJ=",      // unused bits set
      "MT w",      // space inside
      "MT-w",      // outside the alphabet
      "MTI\xC3",   // non-ASCII
  };
  for (const char* text : bad) EXPECT_EQ(eng::base64_decode(text), std::nullopt) << text;
  EXPECT_EQ(eng::base64_decode(std::string("MT\0w", 4)), std::nullopt);
}

// --- INI ---

TEST(Ini, ReadsSectionsKeysCommentsQuotesAndCrlf) {
  const IniFile ini = IniFile::parse(
      "\xEF\xBB\xBF; comment\r\n"
      "[ guardar1 ]\r\n"
      "  idioma = MQ==  \r\n"
      "# another comment\r\n"
      "\r\n"
      "quoted=\"  padded  \"\r\n"
      "half=\"open\r\n"
      "eq=a=b\r\n"
      "empty=\r\n"
      "[lgs]\n"
      "lg0=MA==");
  EXPECT_TRUE(ini.has_section("guardar1"));
  EXPECT_TRUE(ini.has_section("lgs"));
  EXPECT_FALSE(ini.has_section("; comment"));
  EXPECT_EQ(ini.get("guardar1", "idioma"), "MQ==");
  EXPECT_EQ(ini.get("guardar1", "quoted"), "  padded  ");
  EXPECT_EQ(ini.get("guardar1", "half"), "\"open");
  EXPECT_EQ(ini.get("guardar1", "eq"), "a=b");
  EXPECT_EQ(ini.get("guardar1", "empty"), "");
  EXPECT_TRUE(ini.has_key("guardar1", "empty"));
  EXPECT_EQ(ini.get("lgs", "lg0"), "MA==");
  EXPECT_EQ(ini.keys("guardar1"),
            (std::vector<std::string>{"idioma", "quoted", "half", "eq", "empty"}));
}

TEST(Ini, MissingSectionsAndKeysReadAsAbsent) {
  const IniFile ini = IniFile::parse("orphan=1\n[a]\nx=1\n[b]\n");
  EXPECT_FALSE(ini.has_key("a", "orphan"));
  EXPECT_FALSE(ini.has_key("a", "y"));
  EXPECT_EQ(ini.get("a", "y"), std::nullopt);
  EXPECT_EQ(ini.get("c", "x"), std::nullopt);
  EXPECT_TRUE(ini.has_section("b"));
  EXPECT_TRUE(ini.keys("b").empty());
  EXPECT_TRUE(ini.keys("c").empty());
}

TEST(Ini, DuplicateSectionsMergeAndTheFirstKeyWins) {
  IniFile ini = IniFile::parse("[a]\nx=first\n[b]\ny=1\n[a]\nx=second\nz=3\n");
  EXPECT_EQ(ini.get("a", "x"), "first");
  EXPECT_EQ(ini.get("a", "z"), "3");
  EXPECT_EQ(ini.serialize(), "[a]\nx=first\nz=3\n\n[b]\ny=1\n");
}

TEST(Ini, SurvivesBinaryGarbageAndOverlongLines) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  text += "\n" + std::string(2'000'000, 'x') + "\n[" + std::string(100'000, '[') + "\n";
  text += "[ok]\nkey=" + std::string(500'000, 'v') + "\nafter=1\n";
  const IniFile ini = IniFile::parse(text);
  EXPECT_EQ(ini.get("ok", "key")->size(), 500'000u);
  EXPECT_EQ(ini.get("ok", "after"), "1");
  // What comes back out parses to the same thing.
  const IniFile again = IniFile::parse(ini.serialize());
  EXPECT_EQ(again.serialize(), ini.serialize());
}

TEST(Ini, SetKeepsOrderAndAppends) {
  IniFile ini = IniFile::parse("[a]\nx=1\ny=2\n[b]\nz=3\n");
  ini.set("a", "x", "10");
  ini.set("a", "new", "4");
  ini.set("c", "w", "5");
  EXPECT_EQ(ini.serialize(), "[a]\nx=10\ny=2\nnew=4\n\n[b]\nz=3\n\n[c]\nw=5\n");
}

TEST(Ini, ValuesReadBackAsTheyWereSet) {
  const char* const values[] = {"",   "plain", "  lead",          "trail ", "\"quoted\"",
                                "\"", "a=b",   "; not a comment", "é\t¿ñ?"};
  IniFile ini;
  for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
    ini.set("s", "k" + std::to_string(i), values[i]);
  const IniFile back = IniFile::parse(ini.serialize());
  for (int i = 0; i < static_cast<int>(std::size(values)); ++i) {
    EXPECT_EQ(back.get("s", "k" + std::to_string(i)), values[i]) << values[i];
  }
}

TEST_F(StorageDir, LoadOfMissingOrUnreadableFileIsEmpty) {
  EXPECT_EQ(IniFile::load((dir / "absent.ini").string()).serialize(), "");
  EXPECT_EQ(IniFile::load(dir.string()).serialize(), "");  // a folder
  put(dir / "real.ini", "[a]\nx=1\n");
  EXPECT_EQ(IniFile::load((dir / "real.ini").string()).get("a", "x"), "1");
}

// --- atomic writes ---

TEST_F(StorageDir, AtomicWriteCreatesAndReplaces) {
  const std::string path = (dir / "guardar.ini").string();
  ASSERT_TRUE(eng::write_file_atomic(path, "old"));
  EXPECT_EQ(eng::read_file(path), "old");
  ASSERT_TRUE(eng::write_file_atomic(path, std::string("new\0bytes", 9)));
  EXPECT_EQ(eng::read_file(path), std::string("new\0bytes", 9));
  EXPECT_EQ(eng::temp_path_for(path), path + ".tmp");
  EXPECT_FALSE(fs::exists(eng::temp_path_for(path)));
}

TEST_F(StorageDir, FailedAtomicWriteLeavesTheOldFile) {
  const std::string path = (dir / "guardar.ini").string();
  const std::string tmp = eng::temp_path_for(path);
  put(path, "old");

  fs::create_directory(tmp);  // the temporary file cannot be created
  EXPECT_FALSE(eng::write_file_atomic(path, "new"));
  EXPECT_EQ(eng::read_file(path), "old");
  fs::remove(tmp);

  fs::create_symlink("/dev/full", tmp);  // the temporary file cannot be written
  EXPECT_FALSE(eng::write_file_atomic(path, "new"));
  EXPECT_EQ(eng::read_file(path), "old");
  EXPECT_FALSE(fs::is_symlink(tmp));

  EXPECT_FALSE(eng::write_file_atomic((dir / "no" / "such" / "folder.ini").string(), "new"));
}

TEST_F(StorageDir, StaleTemporaryFilesAreRemoved) {
  const std::string path = (dir / "guardar.ini").string();
  put(path, "kept");
  put(eng::temp_path_for(path), "half a wri");
  eng::remove_stale_temps(path);
  EXPECT_FALSE(fs::exists(eng::temp_path_for(path)));
  EXPECT_EQ(eng::read_file(path), "kept");
  eng::remove_stale_temps(path);  // nothing to remove is fine
}

TEST_F(StorageDir, ReadFileOfMissingFileOrFolderIsNothing) {
  EXPECT_EQ(eng::read_file((dir / "absent").string()), std::nullopt);
  EXPECT_EQ(eng::read_file(dir.string()), std::nullopt);
  put(dir / "empty", "");
  EXPECT_EQ(eng::read_file((dir / "empty").string()), "");
}

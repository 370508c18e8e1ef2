#include <gtest/gtest.h>

#include "temp_dir.hpp"
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/atomic_file.hpp"
#include "engine/base64.hpp"
#include "engine/ini.hpp"
#include "game/core/save_file.hpp"

namespace fs = std::filesystem;
using game::SaveFile;

namespace {

class SaveDir : public testing::Test {
 protected:
  void SetUp() override {
    game::set_save_dir(dir.string());
  }
  static void put(const std::string& text) {
    std::ofstream(game::save_path(), std::ios::binary) << text;
  }
  static std::string contents() { return eng::read_file(game::save_path()).value_or("<missing>"); }
  test::TempDir tmp;
  fs::path dir{tmp.path};
};

}  // namespace

TEST(SaveValue, EncodesWholeDecimalText) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, const char*> cases[] = {
      {0, "0"},   {1, "1"},    {120, "120"}, {1e15, "1000000000000000"},
      {2.5, "3"}, {2.4, "2"},  {0.4, "0"},   {-0.0, "0"},
      {-5, "0"},  {-inf, "0"}, {inf, "0"},   {std::nan(""), "0"},
  };
  for (const auto& [n, decimal] : cases) {
    EXPECT_EQ(game::encode_save_value(n), eng::base64_encode(decimal)) << n;
  }
  EXPECT_EQ(game::encode_save_value(1), "MQ==");
  EXPECT_EQ(game::encode_save_value(120), "MTIw");
}

TEST(SaveValue, DecodesOnlyBase64OfADecimalNumber) {
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"MTIw", 120},
      {"  MQ==\r", 1},
      {eng::base64_encode("007"), 7},
      {eng::base64_encode("2.5"), 2.5},
      {eng::base64_encode("-3"), -3},
      {"MQ", std::nullopt},  // not base64
      {"1", std::nullopt},   // a bare number is not base64 of one
      {"", std::nullopt},
      {eng::base64_encode(""), std::nullopt},
      {eng::base64_encode("12abc"), std::nullopt},
      {eng::base64_encode(" 7"), std::nullopt},
      {eng::base64_encode("1e5"), std::nullopt},
      {eng::base64_encode("inf"), std::nullopt},
      {eng::base64_encode("nan"), std::nullopt},
      {eng::base64_encode("1" + std::string(400, '0')), std::nullopt},
  };
  for (const auto& [text, n] : cases) EXPECT_EQ(game::decode_save_value(text), n) << text;
}

TEST_F(SaveDir, AbsentOrGarbledValuesReadAsTheDefault) {
  put("[guardar1]\nidioma=MQ==\nbad=%%%\nword=" + eng::base64_encode("yes") + "\nempty=\n");
  SaveFile f;
  EXPECT_EQ(f.read("guardar1", "idioma", 0), 1);
  for (const char* key : {"bad", "word", "empty", "absent"})
    EXPECT_EQ(f.read("guardar1", key, 42), 42) << key;
  EXPECT_EQ(f.read("guardar2", "r", 7), 7);
  EXPECT_TRUE(f.has_key("guardar1", "bad"));
  EXPECT_FALSE(f.has_key("guardar1", "absent"));
  EXPECT_FALSE(f.has_section("guardar2"));
}

TEST_F(SaveDir, MissingOrUnreadableFileReadsAsEmpty) {
  {
    SaveFile f;
    EXPECT_FALSE(f.has_section("guardar1"));
    EXPECT_EQ(f.read("guardar1", "sonido", 1), 1);
  }
  EXPECT_FALSE(fs::exists(game::save_path()));  // nothing written, nothing created

  put(std::string("\0\xff[guardar1\x01\nidioma", 19));
  SaveFile f;
  EXPECT_FALSE(f.has_section("guardar1"));
  EXPECT_EQ(f.read("guardar1", "idioma", 0), 0);
}

TEST_F(SaveDir, WrittenValuesReadBackAfterClosing) {
  {
    SaveFile f;
    f.write("guardar1", "idioma", 1);
    f.write("guardar2", "r", 120);
    f.write("lgs", "lg0", 0);
    EXPECT_EQ(f.read("guardar2", "r", 0), 120);  // visible before closing too
    EXPECT_TRUE(f.close());
  }
  const eng::IniFile stored = eng::IniFile::load(game::save_path());
  EXPECT_EQ(stored.get("guardar1", "idioma"), "MQ==");
  EXPECT_EQ(stored.get("guardar2", "r"), "MTIw");
  EXPECT_EQ(stored.get("lgs", "lg0"), "MA==");
  {
    SaveFile f;  // the destructor writes too
    f.write("guardar2", "r", f.read("guardar2", "r", 0) + 5);
  }
  SaveFile f;
  EXPECT_EQ(f.read("guardar2", "r", 0), 125);
  EXPECT_EQ(f.read("guardar1", "idioma", 0), 1);
  EXPECT_TRUE(f.has_section("lgs"));
}

TEST_F(SaveDir, RewriteKeepsEverythingItDidNotChange) {
  const std::string original =
      "[guardar1]\r\nidioma=MQ==\r\nsonido=MA==\r\nfuture=\"keep me\"\r\n"
      "[guardar2]\nr=garbled!\npt=NTAw\n"
      "[mods]\nskin=Nw==\n";
  put(original);
  {
    SaveFile f;  // reading alone never rewrites
    EXPECT_EQ(f.read("guardar2", "pt", 0), 500);
  }
  EXPECT_EQ(contents(), original);
  {
    SaveFile f;
    f.write("guardar2", "pt", 630);
    f.write("lgs", "lg20", 1);
  }
  const eng::IniFile before = eng::IniFile::parse(original);
  const eng::IniFile after = eng::IniFile::load(game::save_path());
  for (const char* s : {"guardar1", "guardar2", "mods"}) {
    ASSERT_EQ(after.keys(s), before.keys(s)) << s;
    for (const std::string& k : before.keys(s)) {
      if (k != "pt") {
        EXPECT_EQ(after.get(s, k), before.get(s, k)) << s << "." << k;
      }
    }
  }
  SaveFile f;
  EXPECT_EQ(f.read("guardar2", "pt", 0), 630);
  EXPECT_EQ(f.read("lgs", "lg20", 0), 1);
  EXPECT_EQ(f.read("guardar2", "r", 9), 9);  // still garbled, still there
}

TEST_F(SaveDir, FailedWriteKeepsTheOldFileAndReportsIt) {
  put("[guardar2]\nr=MTAw\n");
  fs::create_directory(eng::temp_path_for(game::save_path()));
  SaveFile f;
  f.write("guardar2", "r", 5);
  EXPECT_FALSE(f.close());
  EXPECT_EQ(contents(), "[guardar2]\nr=MTAw\n");
  fs::remove(eng::temp_path_for(game::save_path()));
  EXPECT_TRUE(f.close());  // still pending, so a later close writes it
  EXPECT_EQ(SaveFile().read("guardar2", "r", 0), 5);
}

TEST_F(SaveDir, SettingTheFolderCreatesItAndClearsLeftovers) {
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(fs::path(game::save_path()), dir / "guardar.ini");
  std::ofstream(eng::temp_path_for(game::save_path())) << "[guard";
  game::set_save_dir(dir.string());
  EXPECT_FALSE(fs::exists(eng::temp_path_for(game::save_path())));
}

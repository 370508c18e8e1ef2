/*
 * Checks how progress values are encoded, stored, repaired and protected, using a real save file
 * in a temporary folder. The fixture points the save code at a fresh folder; tests put text there,
 * go through SaveFile and then look at the bytes on disk. The folder, the run's values, the
 * pending notice and the write mode are shared by successive SaveFile objects, so calling
 * set_save_dir again plays the part of a new start. A write may still be under way when close
 * returns, so flush_saves has to come before a look at the disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include "engine/atomic_file.hpp"
#include "engine/base64.hpp"
#include "engine/ini.hpp"
#include "file_faults.hpp"
#include "game/core/save_file.hpp"
#include "temp_dir.hpp"

namespace fs = std::filesystem;
using game::SaveFile;

namespace {

class SaveDir : public testing::Test {
 protected:
  void SetUp() override {
    game::set_save_dir(dir.string());
  }
  // Goes past the save code. Binary mode keeps CR and NUL bytes as given, and the temporary stream
  // closes the file at the end of the statement, so the text is on disk when put returns.
  static void put(const std::string& text) {
    std::ofstream(game::save_path(), std::ios::binary) << text;
  }
  // Waits for queued writes before reading, so the caller sees what the run finally left. A
  // missing file gives a marker that can't be confused with an empty one.
  static std::string contents() {
    game::flush_saves();
    return eng::read_file(game::save_path()).value_or("<missing>");
  }
  static eng::IniFile stored() { return eng::IniFile::parse(contents()); }
  // Must stay declared before dir: members are initialised in order of declaration, and dir takes
  // its path from here.
  test::TempDir tmp;
  fs::path dir{tmp.path};
};

}  // namespace

TEST(SaveValue, EncodesWholeDecimalText) {
  const double inf = std::numeric_limits<double>::infinity();
  // Halves round up (2.5 gives 3), and negatives, infinities and NaN all become 0. Encoding has no
  // upper cap: 1e15 is written with all its digits and no exponent, which matters because the
  // decoder refuses an "e".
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
  // White space is trimmed around the base64 but not inside it: "  MQ==\r" reads as 1, while the
  // encoded " 7" is refused. Too many digits is not an error: a 1 with 400 zeros is beyond a
  // double's range and still reads as the cap, not as infinity or nothing.
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"MTIw", 120},
      {"  MQ==\r", 1},
      {eng::base64_encode("007"), 7},
      {eng::base64_encode("999999999"), 999999999},
      {eng::base64_encode("1000000001"), game::kMaxSaveValue},  // stored too large: the cap
      {eng::base64_encode("860000000000"), game::kMaxSaveValue},
      {eng::base64_encode("1" + std::string(400, '0')), game::kMaxSaveValue},
      {eng::base64_encode("2.5"), std::nullopt},  // the format holds whole numbers
      {eng::base64_encode("2.0"), std::nullopt},
      {eng::base64_encode("-3"), std::nullopt},   // and no sign
      {eng::base64_encode("+3"), std::nullopt},
      {"MQ", std::nullopt},  // not base64
      {"1", std::nullopt},   // a bare number is not base64 of one
      {"", std::nullopt},
      {eng::base64_encode(""), std::nullopt},
      {eng::base64_encode("12abc"), std::nullopt},
      {eng::base64_encode(" 7"), std::nullopt},
      {eng::base64_encode("1e5"), std::nullopt},
      {eng::base64_encode("inf"), std::nullopt},
      {eng::base64_encode("nan"), std::nullopt},
  };
  for (const auto& [text, n] : cases) EXPECT_EQ(game::decode_save_value(text), n) << text;
}

TEST_F(SaveDir, AbsentOrGarbledValuesReadAsTheDefault) {
  // Three ways to be unreadable: "bad" is not base64, "word" is good base64 of text that is no
  // number, and "empty" has no value at all.
  put("[guardar1]\nidioma=MQ==\nbad=%%%\nword=" + eng::base64_encode("yes") + "\nempty=\n");
  SaveFile f;
  EXPECT_EQ(f.read("guardar1", "idioma", 0), 1);
  // The default of 42 is found nowhere in the file, so getting it back shows that the default was
  // used.
  for (const char* key : {"bad", "word", "empty", "absent"})
    EXPECT_EQ(f.read("guardar1", key, 42), 42) << key;
  EXPECT_EQ(f.read("guardar2", "r", 7), 7);
  EXPECT_FALSE(f.has_key("guardar1", "bad")) << "damage: set aside with the file as it was";
  EXPECT_FALSE(f.has_key("guardar1", "absent"));
  EXPECT_FALSE(f.has_section("guardar2"));
}

TEST_F(SaveDir, MissingOrGarbledFileReadsAsEmpty) {
  {
    SaveFile f;
    EXPECT_FALSE(f.has_section("guardar1"));
    EXPECT_EQ(f.read("guardar1", "sonido", 1), 1);
  }
  game::flush_saves();
  EXPECT_FALSE(fs::exists(game::save_path()));  // nothing written, nothing created

  // The length of 19 is needed because the text starts with a NUL, where a plain C string would
  // end. The section line never gets its closing bracket, so no section comes out of it.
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
    // Reads go to the run's values in memory, so a write shows before anything has reached the
    // disk.
    EXPECT_EQ(f.read("guardar2", "r", 0), 120);  // visible before closing too
    EXPECT_TRUE(f.close());
  }
  const eng::IniFile on_disk = stored();
  EXPECT_EQ(on_disk.get("guardar1", "idioma"), "MQ==");
  EXPECT_EQ(on_disk.get("guardar2", "r"), "MTIw");
  EXPECT_EQ(on_disk.get("lgs", "lg0"), "MA==");
  {
    SaveFile f;  // the destructor writes too
    // The read runs first, as an argument, so this stores 120 + 5 = 125.
    f.write("guardar2", "r", f.read("guardar2", "r", 0) + 5);
  }
  SaveFile f;
  EXPECT_EQ(f.read("guardar2", "r", 0), 125);
  EXPECT_EQ(f.read("guardar1", "idioma", 0), 1);
  EXPECT_TRUE(f.has_section("lgs"));
}

TEST_F(SaveDir, RewriteKeepsEverythingItDidNotChange) {
  // Mixes CRLF and LF line ends, quoted values, a note, and a section and keys the game doesn't
  // know. All of it has to survive a change to another key.
  const std::string original =
      "[guardar1]\r\nidioma=MQ==\r\nsonido=\"MA==\"\r\n; a note\r\n"
      "[guardar2]\nr=MTAw\npt=NTAw\n"
      "[mods]\nskin=Nw==\nfuture=\"keep me\"\n";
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
  const eng::IniFile after = stored();
  // Key lists are compared as well as values, so a key that is dropped, added or moved fails too.
  // The new lgs section is left out because the original has none to compare with.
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
  EXPECT_FALSE(fs::exists(game::save_path() + ".damaged")) << "CRLF, quotes and notes are no damage";
}


// A save damaged by a crash, a disk, a sync tool or an editor: it is set aside whole, every key
// that still reads is played on and written back without the damage, and the player is told
// once. Line ends of any kind are no damage.
TEST_F(SaveDir, ADamagedSaveIsSetAsideWholeAndEveryKeyThatReadsIsKept) {
  using std::string_literals::operator""s;
  const std::string r = "r=MTky", n = "n=MTU4NA==";  // 192 and 1584
  // The last three fields are what the run should read. Their defaults fit a row that loses
  // nothing; rows that lose a value override them with 0, the default passed to read. With a key
  // given twice the first one counts: r stays 192 although a later line says 0.
  const struct {
    const char* what;
    // The texts holding NULs carry the s suffix, which keeps the bytes after the first NUL. In the
    // first row the 2 is spelled \x32, since a plain 2 after \0 would be taken into the octal
    // escape.
    std::string text;
    // False for rows that differ in line ends alone: these must leave no copy, no message and no
    // rewrite.
    bool damaged;
    double tutorial = 0, record = 192, level = 1584;
  } rows[] = {
      {"NUL in a section's name", "[guardar1]\ntutorial=MA==\n[guardar\0\x32]\nr=MTky\nn=MTU4NA==\n"s, true},
      {"NUL in values", "[guardar1]\ntutorial=M\0A==\n[guardar2]\nr=MT\0ky\nn=MTU4NA==\0\0\0\n"s, true},
      {"a tail of NULs", "[guardar1]\ntutorial=MA==\n[guardar2]\n" + r + "\n" + n + "\n" + std::string(4096, '\0'), true},
      {"bare CR line ends", "[guardar1]\rtutorial=MA==\r[guardar2]\r" + r + "\r" + n + "\r", false},
      {"CR, LF and CRLF mixed", "[guardar1]\r\ntutorial=MA==\r[guardar2]\n" + r + "\r\n" + n, false},
      {"a line of random bytes", "[guardar1]\ntutorial=MA==\n\x93\xfa\x01=\x7f\n[guardar2]\n\xc3(\x9b\n" + r + "\n" + n + "\n", true},
      {"a broken section line", "[guardar1]\ntutorial=MA==\n[guardar2\n[guardar2]\n" + r + "\n" + n + "\n", true},
      {"a garbled value", "[guardar1]\ntutorial=MA==\n[guardar2]\nr=MT?y\n" + n + "\n", true, 0, 0},
      {"a value cut short", "[guardar1]\ntutorial=MA==\n[guardar2]\n" + r + "\nn=MTU4N", true, 0, 192, 0},
      {"a key twice", "[guardar1]\ntutorial=MA==\n[guardar2]\n" + r + "\n" + n + "\nr=MA==\n", true},
      {"a key before any section", "tutorial=MQ==\n[guardar1]\ntutorial=MA==\n[guardar2]\n" + r + "\n" + n + "\n", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    test::TempDir fresh;
    std::ofstream(fresh.file("guardar.ini"), std::ios::binary) << row.text;
    // Capturing has to start before set_save_dir, which already reads the save and reports on it.
    testing::internal::CaptureStderr();
    game::set_save_dir(fresh.path);
    {
      SaveFile f;
      // The default passed here is 1 and the stored value is 0, so a value that got lost would
      // show.
      EXPECT_EQ(f.read("guardar1", "tutorial", 1), row.tutorial);
      EXPECT_EQ(f.read("guardar2", "r", 0), row.record);
      EXPECT_EQ(f.read("guardar2", "n", 0), row.level);
    }
    // The repaired save is written although the test wrote nothing, so wait for it before looking
    // at the files and at stderr.
    game::flush_saves();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(game::save_problem(), "") << "the run saves";
    const std::optional<std::string> aside = eng::read_file(fresh.file("guardar.ini.damaged"));
    if (!row.damaged) {
      EXPECT_EQ(aside, std::nullopt);
      EXPECT_EQ(err, "");
      EXPECT_EQ(game::take_save_notice(), game::SaveNotice::None);
      EXPECT_EQ(contents(), row.text) << "reading alone never rewrites";
      continue;
    }
    EXPECT_EQ(aside, row.text) << "set aside whole";
    EXPECT_EQ(err, "yatai-crane: " + fresh.file("guardar.ini") + " was damaged: it is kept as " +
                       fresh.file("guardar.ini.damaged") + ", and what could still be read is played on\n");
    // Taking the notice also clears it, which is why the second call gets None.
    EXPECT_EQ(game::take_save_notice(), game::SaveNotice::Repaired);
    EXPECT_EQ(game::take_save_notice(), game::SaveNotice::None) << "once";
    const eng::IniFile repaired = stored();
    EXPECT_TRUE(repaired.intact()) << contents();
    EXPECT_EQ(SaveFile().read("guardar2", "r", 0), row.record);
    // The next start finds a whole save: nothing more to set aside or tell.
    testing::internal::CaptureStderr();
    game::set_save_dir(fresh.path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(game::take_save_notice(), game::SaveNotice::None);
  }
}

TEST_F(SaveDir, ADamagedSaveThatCannotBeSetAsideIsNotWrittenOver) {
  // The length of 18 is 10 for the section, 1 for the line end, 6 for "r=MTky" and 1 for the NUL.
  // The last line feed is cut off, and the NUL is the damage.
  const std::string text("[guardar2]\nr=MTky\0\n", 18);
  put(text);
  fs::create_directory(game::save_path() + ".damaged");  // nowhere to set it aside
  testing::internal::CaptureStderr();
  game::set_save_dir(dir.string());
  {
    SaveFile f;
    // Being unable to keep a copy blocks writing, not reading: the run still starts from the 192
    // that could be read.
    EXPECT_EQ(f.read("guardar2", "r", 0), 192);
    f.write("guardar2", "pt", 5);
    EXPECT_FALSE(f.close());
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("is damaged and cannot be set aside"), std::string::npos) << err;
  EXPECT_NE(err.find("progress will not be saved"), std::string::npos) << err;
  EXPECT_EQ(game::take_save_notice(), game::SaveNotice::NotSaved);
  EXPECT_EQ(contents(), text);
}

// A save that is a link (into a synced folder, say) stays one: its target takes the writes.
TEST_F(SaveDir, ALinkedSaveKeepsItsLinkAndItsTargetIsWrittenOrLeftAlone) {
  test::TempDir elsewhere;
  const std::string target = elsewhere.file("synced.ini");
  const std::string link = (dir / "guardar.ini").string();
  const struct {
    const char* what;
    std::function<void()> make;
    const char* said;  // empty: the run saves
  } rows[] = {
      {"a link to a save", [&] { std::ofstream(target) << "[guardar2]\nr=MTAw\n"; }, ""},
      {"a link to where a save will be", [] {}, ""},
      {"a link into a missing folder", [&] { fs::remove_all(elsewhere.path); }, "whose folder cannot be written"},
      {"a link to a read-only save",
       [&] {
         std::ofstream(target) << "[guardar2]\nr=MTAw\n";
         fs::permissions(target, fs::perms::owner_read);
       },
       "is read-only"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The rows share both folders, and an earlier row may have removed this one or left a target
    // and a link behind. Removing the link takes away the link itself, not what it points to.
    fs::create_directories(elsewhere.path);
    fs::remove(target);
    fs::remove(link);
    fs::create_symlink(target, link);
    row.make();
    // Taken after make and before the save code runs, so it is the state that a refused save must
    // leave alone.
    const std::string before = eng::read_file(target).value_or("<none>");
    game::set_save_dir(dir.string());
    {
      SaveFile f;
      f.write("guardar2", "pt", 7);
      // An empty text means that saving should work, so close has to succeed for exactly those
      // rows.
      EXPECT_EQ(f.close(), *row.said == '\0');
    }
    game::flush_saves();
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays";
    EXPECT_NE(game::save_problem().find(row.said), std::string::npos) << game::save_problem();
    if (*row.said == '\0') {
      EXPECT_EQ(eng::IniFile::parse(eng::read_file(target).value_or("")).get("guardar2", "pt"), "Nw==");
      EXPECT_EQ(fs::directory_iterator(elsewhere.path)->path(), target) << "no temporary file left";
    } else {
      EXPECT_EQ(eng::read_file(target).value_or("<none>"), before);
    }
    std::error_code ec;
    // Lifts the read-only mode again. The error code keeps this from throwing when the target
    // doesn't exist, as in the row with the missing folder.
    fs::permissions(target, fs::perms::owner_all, ec);
  }
}

TEST_F(SaveDir, SettingTheFolderCreatesItAndClearsOurLeftovers) {
  const fs::path sub = dir / "a" / "b";
  game::set_save_dir(sub.string());
  EXPECT_TRUE(fs::is_directory(sub));
  EXPECT_EQ(fs::path(game::save_path()), sub / "guardar.ini");
  // Named the way the save's own temporary files are, so it looks like a write that was cut off.
  // The servicios.ini file beside it has a similar name but belongs to another file, so it must
  // stay when the folder is set again.
  const std::string leftover = eng::temp_path_for(game::save_path());
  std::ofstream(leftover) << "[guard";
  std::ofstream(sub / "servicios.ini.tmp-1-1") << "not the save's";
  game::set_save_dir(sub.string());
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(sub / "servicios.ini.tmp-1-1"));
  EXPECT_EQ(game::save_problem(), "");
}

// Both ways of writing: on the writer thread, and before close returns (the browser's).
class SaveWrites : public SaveDir, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // Set before the base class calls set_save_dir, so the whole test runs in one mode.
    game::write_saves_in_background(GetParam());
    SaveDir::SetUp();
  }
  // The mode is shared by the whole process and would otherwise leak into tests that expect the
  // writer thread.
  void TearDown() override { game::write_saves_in_background(true); }
};
INSTANTIATE_TEST_SUITE_P(Save, SaveWrites, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Background" : "OneThread"; });

TEST_P(SaveWrites, AFailedWriteKeepsTheOldFileTellsOnceAndIsMadeGoodLater) {
  put("[guardar2]\nr=MTAw\n");
  game::set_save_dir(dir.string());
  testing::internal::CaptureStderr();
  {
    test::FileFault fault(dir.string(), test::Op::Rename, 1, ENOSPC);
    SaveFile f;
    f.write("guardar2", "r", 5);
    // In the background close has only queued the write, so it returns true and the failure comes
    // out later. On one thread the rename has already failed, and close returns false.
    EXPECT_EQ(f.close(), GetParam());  // the writer thread tells later
    game::flush_saves();
    EXPECT_TRUE(fault.fired());
    EXPECT_EQ(contents(), "[guardar2]\nr=MTAw\n");
    EXPECT_EQ(SaveFile().read("guardar2", "r", 0), 5) << "the run goes on with what it wrote";
  }
  {
    // A second failure with another error. The message expected below names just the first one,
    // "No space left on device", so this one must add nothing.
    test::FileFault fault(dir.string(), test::Op::Write, 1, EIO);
    SaveFile f;
    f.write("guardar2", "pt", 7);
  }
  game::flush_saves();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "yatai-crane: cannot save progress to " + game::save_path() +
                     " (No space left on device); the last saved progress is kept\n");
  // Drops the 13 characters of "yatai-crane: " in front and the line feed at the end, 14 in all,
  // so save_problem must hold the same sentence as stderr.
  EXPECT_EQ(game::save_problem(), err.substr(13, err.size() - 14));
  EXPECT_EQ(game::take_save_notice(), game::SaveNotice::NotSaved);
  EXPECT_EQ(game::take_save_notice(), game::SaveNotice::None) << "once a run";
  {
    SaveFile f;  // the disk works again: the next write carries everything
    f.write("lgs", "lg1", 1);
    EXPECT_TRUE(f.close());
  }
  const eng::IniFile on_disk = stored();
  // Neither r nor pt was written again after its failure; both reach the disk with the write of
  // lg1.
  EXPECT_EQ(on_disk.get("guardar2", "r"), game::encode_save_value(5));
  EXPECT_EQ(on_disk.get("guardar2", "pt"), game::encode_save_value(7));
  EXPECT_EQ(on_disk.get("lgs", "lg1"), game::encode_save_value(1));
}

TEST_P(SaveWrites, AnUnreadableSaveIsNeverWrittenOver) {
  // r stands before the long note and lg3 after it, so a file read half-way could give r alone.
  // Nothing of such a file may be used.
  const std::string kept = "[guardar2]\nr=" + eng::base64_encode("4000") + "\n;" +
                           std::string(5000, 'x') + "\n[lgs]\nlg3=MQ==\n";
  const struct {
    const char* why;
    std::function<void()> make;
    // Count is no real call here: it marks a row that needs no fault, because the file itself is
    // the trouble.
    test::Op op = test::Op::Count;  // a failing call while the save is read
    int nth = 0, error = 0;
    bool read_only = false;  // readable: its values are played with
  } rows[] = {
      {"a folder in its place", [&] { fs::create_directory(game::save_path()); }},
      {"over 1 MB", [&] { put(kept + std::string(game::kMaxSaveBytes, ';')); }},
      {"no permission", [&] { put(kept); }, test::Op::Open, 1, EACCES},
      {"an I/O error", [&] { put(kept); }, test::Op::Read, 1, EIO},
      {"a read error half-way", [&] { put(kept); }, test::Op::Read, 2, EIO},
      {"read-only", [&] { put(kept); fs::permissions(game::save_path(), fs::perms::owner_read | fs::perms::group_read); }, test::Op::Count, 0, 0, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    test::TempDir fresh;
    // Needed before make, which builds its file at save_path. The second call below is the start
    // under test.
    game::set_save_dir(fresh.path);
    row.make();
    const std::string before = fs::is_directory(game::save_path()) ? "<folder>" : contents();
    testing::internal::CaptureStderr();
    {
      // The fault lives only while the save is loaded. From then on the disk works again, and the
      // run must still refuse to write, since it never knew what the file held.
      std::optional<test::FileFault> fault;
      if (row.op != test::Op::Count) fault.emplace(fresh.path, row.op, row.nth, row.error);
      game::set_save_dir(fresh.path);
      EXPECT_TRUE(!fault || fault->fired());
    }
    {
      SaveFile f;
      EXPECT_EQ(f.read("guardar2", "r", 0), row.read_only ? 4000 : 0);
      EXPECT_EQ(f.has_section("lgs"), row.read_only);
      f.write("guardar2", "r", 120);
      f.write("guardar1", "sonido", 0);
      EXPECT_FALSE(f.close());
    }
    {
      SaveFile f;  // later accesses see the run's own writes
      EXPECT_EQ(f.read("guardar2", "r", 0), 120);
      f.write("guardar2", "pt", 9);
    }
    game::flush_saves();
    const std::string err = testing::internal::GetCapturedStderr();
    // Two SaveFile objects wrote in vain, yet there is one line: the reason is told at the start
    // and not again at each write.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("progress will not be saved"), std::string::npos) << err;
    EXPECT_EQ(game::take_save_notice(), game::SaveNotice::NotSaved);
    EXPECT_EQ(fs::is_directory(game::save_path()) ? "<folder>" : contents(), before);
    fs::permissions(game::save_path(), fs::perms::owner_all);
  }
}

TEST_P(SaveWrites, ASaveFolderThatCannotBeMadeLeavesTheRunInMemory) {
  put("a file where the folder should be");
  // A regular file stands where a parent folder would have to be, so creating "sub" below it must
  // fail.
  game::set_save_dir((fs::path(game::save_path()) / "sub").string());
  EXPECT_NE(game::save_problem().find("cannot create the save folder"), std::string::npos);
  {
    SaveFile f;
    f.write("guardar2", "r", 3);
    EXPECT_FALSE(f.close());
  }
  EXPECT_EQ(SaveFile().read("guardar2", "r", 0), 3);
  game::flush_saves();
  EXPECT_EQ(eng::read_file((dir / "guardar.ini").string()), "a file where the folder should be");
}

TEST_P(SaveWrites, ASecondCopyOfTheGameReadsButNeverWrites) {
  put("[guardar2]\nr=MTAw\n");
  // The fixture has already claimed the folder for this process. Without giving it up here, the
  // other copy couldn't claim it.
  eng::release_folder(dir.string());  // the other copy started first
  test::OtherCopy first(dir.string());
  ASSERT_TRUE(first.claimed());
  testing::internal::CaptureStderr();
  game::set_save_dir(dir.string());
  const std::string leftover = eng::temp_path_for(game::save_path());
  // In the claimed folder such a file would be cleared as a leftover. Here it may be a live write
  // of the copy that owns the folder.
  std::ofstream(leftover) << "the first copy's write under way";
  game::set_save_dir(dir.string());
  EXPECT_TRUE(fs::exists(leftover)) << "not the second copy's to remove";
  {
    SaveFile f;
    EXPECT_EQ(f.read("guardar2", "r", 0), 100);
    f.write("guardar2", "r", 200);
    EXPECT_FALSE(f.close());
  }
  EXPECT_EQ(SaveFile().read("guardar2", "r", 0), 200);
  game::flush_saves();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("another copy of the game is using"),
            std::string::npos);
  EXPECT_EQ(contents(), "[guardar2]\nr=MTAw\n");
}

TEST_F(SaveDir, ReadsSeeTheLastWriteWhileItIsStillOnItsWay) {
  put("[guardar2]\nr=MTAw\n");
  // No call is made to fail; the object is used to hold back syncs and to count renames.
  test::FileFault slow_disk(dir.string(), test::Op::Count, 0, 0);
  slow_disk.hold_syncs(true);
  for (const double r : {5, 6, 7}) {
    SaveFile f;
    f.write("guardar2", "r", r);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(SaveFile().read("guardar2", "r", 0), r);
  }
  // Reads the file directly, because contents() would flush and so wait for the held write.
  EXPECT_EQ(eng::read_file(game::save_path()), "[guardar2]\nr=MTAw\n") << "still on its way";
  // Another thread has to let the syncs go, since flush_saves blocks this one until the writes are
  // done.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    slow_disk.hold_syncs(false);
  });
  game::flush_saves();  // waits for the held write and the one queued behind it
  EXPECT_EQ(eng::read_file(game::save_path()), "[guardar2]\nr=Nw==\n");
  // The write of 5 may already be held at its sync while 6 and 7 queue up behind it. Those two
  // become one write of 7, so two renames are the most there can be.
  EXPECT_LE(slow_disk.count(test::Op::Rename), 2) << "queued writes are folded into one";
  release.join();
}

TEST_F(SaveDir, RunsThatAreNotSavedSayWhyOnOneLine) {
  // A line feed and an escape character in the path would break the one-line message or reach the
  // terminal raw, so they have to be printed as \n and \e.
  const fs::path odd = dir / "line\nbreak\x1b[2J";
  fs::create_directories(odd);
  // A folder in place of the save makes the load fail, which brings the path into the message.
  fs::create_directory(odd / "guardar.ini");
  testing::internal::CaptureStderr();
  game::set_save_dir(odd.string());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  EXPECT_NE(err.find("line\\nbreak\\e[2J/guardar.ini"), std::string::npos) << err;
}

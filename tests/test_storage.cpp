/*
 * Checks the storage helpers from the codec up to the disk: base64 text, INI parsing and
 * serializing, capped whole-file reads, and atomic writes with their folder claims. The base64 and
 * most INI tests work on strings in memory, while the tests that touch files share a fixture with
 * a temporary folder. Failure paths are reached by arming a fault on the nth open, read, write,
 * sync or rename under that folder, then comparing status, error code, file content and the names
 * left behind. A fault or rival claim lasts only as long as its object, so the block scopes are
 * part of the test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/atomic_file.hpp"
#include "engine/base64.hpp"
#include "engine/ini.hpp"
#include "engine/printable.hpp"
#include "file_faults.hpp"
#include "temp_dir.hpp"

namespace fs = std::filesystem;
using eng::IniFile;

namespace {

// GoogleTest builds a new fixture object for each test, so no test sees another's files. `tmp`
// must stay declared before `dir`, because members are initialized in that order and `dir` copies
// its path.
class StorageDir : public testing::Test {
 protected:
  // Binary mode keeps CR, LF and NUL bytes exactly as given, and an existing file is truncated.
  // The unnamed stream closes at the end of the statement, so the text can be read back right
  // after the call.
  static void put(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  test::TempDir tmp;
  fs::path dir{tmp.path};
};

}  // namespace

// --- base64 ---

TEST(Base64, KnownEncodings) {
  // The last pair reaches the end of the alphabet: FF FE is 16 bits, padded with two zeros to the
  // groups 63, 63, 56, which are '/', '/' and '4', plus one '='.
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
    // 151 is odd, so the first 256 passes append each byte value once. The text grows by one byte
    // a pass, from 0 to 299, which covers all three padding cases many times.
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
  // Decoding is strict: each value has one accepted spelling. "1" is 00110001, coded as 001100 and
  // 01 followed by four zero bits, giving "MQ=="; 'R' is 010001, so "MR==" has a stray bit in the
  // unused part and is refused.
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
  // The explicit length keeps the NUL inside the text. As a plain C string it would end at "MT"
  // and be refused for its length instead.
  EXPECT_EQ(eng::base64_decode(std::string("MT\0w", 4)), std::nullopt);
}

// --- INI ---

TEST(Ini, ReadsSectionsKeysCommentsQuotesAndCrlf) {
  // The byte order mark must be skipped for the first line to count as a comment. Quotes come off
  // only as a pair, so `half` keeps its lone one, and a value starts after the first '=', so `eq`
  // reads "a=b".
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

TEST(Ini, EveryKindOfLineEndEndsALineAndDamageIsTold) {
  using std::string_literals::operator""s;
  // Every row must give the same two keys whatever its line endings or damage; only `intact`
  // differs. The s suffix matters in the rows with a NUL, since a plain literal would be cut
  // there.
  const struct {
    std::string text;
    bool intact;
  } rows[] = {
      {"[a]\nx=1\ny=2\n", true},
      {"[a]\r\nx=1\r\ny=2", true},
      {"[a]\rx=1\ry=2\r", true},
      {"[a]\r\n\rx=1\n\ny=2\r", true},
      {"; note\n# note\n\n[ a ]\nx = \"1\"\ny=2\n", true},
      {"[a]\nx=1\0\ny=2\n"s, false},        // NUL dropped: x still reads
      {"[a\0]\nx=1\ny=2\n"s, false},
      {"[a]\nx=1\ny=2\nnonsense\n", false},
      {"[a]\nx=1\ny=2\nx=3\n", false},      // the first wins
      {"[a]\nx=1\ny=2\n=4\n", false},
      {"[a]\nx=1\ny=2\nz\x01=4\n", false},
      {"[a] junk\nx=1\ny=2\n", false},
      {"w=0\n[a]\nx=1\ny=2\n", false},
      {"[a]\nx=1\ny=2\n[b\x7f]\nz=1\n", false},  // z belongs to no readable section
  };
  for (const auto& row : rows) {
    const IniFile ini = IniFile::parse(row.text);
    EXPECT_EQ(ini.intact(), row.intact) << eng::printable(row.text);
    EXPECT_EQ(ini.get("a", "x"), "1") << eng::printable(row.text);
    EXPECT_EQ(ini.get("a", "y"), "2") << eng::printable(row.text);
    // Counting the keys shows that a damaged line adds nothing to the section, neither `z` nor a
    // second `x`.
    EXPECT_EQ(ini.keys("a").size(), 2u) << eng::printable(row.text);
  }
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
  // The second [a] is folded into the place of the first, and the losing `x=second` is gone from
  // the output.
  EXPECT_EQ(ini.serialize(), "[a]\nx=first\nz=3\n\n[b]\ny=1\n");
}

TEST(Ini, SurvivesBinaryGarbageAndOverlongLines) {
  std::string text;
  // A fixed formula instead of a random source makes the garbage the same on each run.
  for (int i = 0; i < 20000; ++i) text += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  // The leading newline ends the garbage, so the overlong lines stand alone: one with no '=' and
  // one header that is never closed. Neither may stop the parser from reading [ok] after them.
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
  // Setting an existing key changes it in place; a new key goes to the end of its section and a
  // new section to the end of the file.
  ini.set("a", "x", "10");
  ini.set("a", "new", "4");
  ini.set("c", "w", "5");
  EXPECT_EQ(ini.serialize(), "[a]\nx=10\ny=2\nnew=4\n\n[b]\nz=3\n\n[c]\nw=5\n");
}

TEST(Ini, ValuesReadBackAsTheyWereSet) {
  // Parsing trims blanks and takes off a pair of quotes, so serializing has to protect values that
  // carry either. "  lead" must keep its spaces, and the quoted word its own quotes.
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
  // A failed load gives an empty IniFile and no error, so a caller who must tell a missing file
  // from an unreadable one needs `read_file_capped`.
  EXPECT_EQ(IniFile::load((dir / "absent.ini").string()).serialize(), "");
  EXPECT_EQ(IniFile::load(dir.string()).serialize(), "");  // a folder
  put(dir / "real.ini", "[a]\nx=1\n");
  EXPECT_EQ(IniFile::load((dir / "real.ini").string()).get("a", "x"), "1");
}

// --- whole-file reads ---

TEST_F(StorageDir, CappedReadTellsMissingFromUnreadableAndTooLarge) {
  put(dir / "small", "12345");
  put(dir / "big", std::string(4097, 'x'));
  put(dir / "empty", "");
  // The cap is inclusive: five bytes pass with cap 5 and are TooLarge with cap 4, and then no
  // partial bytes come back. A path below a regular file fails with ENOTDIR rather than ENOENT,
  // hence Unreadable and not Missing.
  const struct {
    fs::path path;
    std::size_t cap;
    eng::ReadStatus status;
    std::string bytes;
  } rows[] = {
      {dir / "small", 5, eng::ReadStatus::Ok, "12345"},
      {dir / "small", 4, eng::ReadStatus::TooLarge, ""},
      {dir / "big", 4097, eng::ReadStatus::Ok, std::string(4097, 'x')},
      {dir / "big", 4096, eng::ReadStatus::TooLarge, ""},
      {dir / "empty", 0, eng::ReadStatus::Ok, ""},
      {dir / "absent", 9, eng::ReadStatus::Missing, ""},
      {dir, 9, eng::ReadStatus::Unreadable, ""},  // a folder
      {dir / "small" / "x", 9, eng::ReadStatus::Unreadable, ""},
  };
  for (const auto& row : rows) {
    const eng::FileRead r = eng::read_file_capped(row.path.string(), row.cap);
    EXPECT_EQ(r.status, row.status) << row.path << " cap " << row.cap;
    EXPECT_EQ(r.bytes, row.bytes) << row.path << " cap " << row.cap;
  }
  EXPECT_EQ(eng::read_file_capped(dir.string(), 9).error, EISDIR);
  EXPECT_EQ(eng::read_file((dir / "absent").string()), std::nullopt);
  EXPECT_EQ(eng::read_file(dir.string()), std::nullopt);
  // An empty file is a successful read of "", distinct from the nullopt of a failed one.
  EXPECT_EQ(eng::read_file((dir / "empty").string()), "");
}

TEST_F(StorageDir, ReadErrorsMakeAFileUnreadable) {
  put(dir / "f", std::string(10000, 'x'));  // three reads and the end
  // Failing the third read matters most: earlier reads have already delivered data, and it must be
  // discarded rather than returned as a short file.
  for (const auto& [op, nth] : {std::pair{test::Op::Open, 1}, {test::Op::Read, 1}, {test::Op::Read, 3}}) {
    test::FileFault fault(dir.string(), op, nth, EIO);
    const eng::FileRead r = eng::read_file_capped((dir / "f").string(), 1 << 20);
    // Without this check a fault that was never reached could go unnoticed.
    EXPECT_TRUE(fault.fired());
    EXPECT_EQ(r.status, eng::ReadStatus::Unreadable) << test::op_name(op) << " " << nth;
    EXPECT_EQ(r.error, EIO);
    EXPECT_EQ(r.bytes, "");
  }
}

// --- atomic writes ---

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted for exact comparison.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(StorageDir, AtomicWriteCreatesAndReplaces) {
  const std::string path = (dir / "guardar.ini").string();
  ASSERT_TRUE(eng::write_file_atomic(path, "old"));
  EXPECT_EQ(eng::read_file(path), "old");
  ASSERT_TRUE(eng::write_file_atomic(path, std::string("new\0bytes", 9)));
  EXPECT_EQ(eng::read_file(path), std::string("new\0bytes", 9));
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"guardar.ini"});  // no temporary file left
  // Two calls for one path give different names, so two writes do not share a temporary file. The
  // common prefix is what the cleanup of stale files goes by.
  const std::string a = eng::temp_path_for(path), b = eng::temp_path_for(path);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.starts_with(path + ".tmp-"));
}

TEST_F(StorageDir, FailedStepOfAnAtomicWriteLeavesTheOldFile) {
  const std::string path = (dir / "guardar.ini").string();
  // One write makes one open, one write, two syncs (the file, then the folder) and a rename.
  const struct {
    test::Op op;
    int nth;
    bool replaced;  // the folder's sync fails after the new file is in place
  } steps[] = {{test::Op::Open, 1, false},
               {test::Op::Write, 1, false},
               {test::Op::Fsync, 1, false},
               {test::Op::Rename, 1, false},
               {test::Op::Fsync, 2, true}};
  for (const int error : {ENOSPC, EIO, EACCES}) {
    for (const auto& step : steps) {
      SCOPED_TRACE(std::string(test::op_name(step.op)) + " " + std::to_string(step.nth) + ": " +
                   std::strerror(error));
      // The old content is restored on each pass, since the folder sync step leaves "new" behind,
      // and before the fault is armed, so the setup cannot trip it.
      put(path, "old");
      test::FileFault fault(dir.string(), step.op, step.nth, error);
      const eng::WriteResult r = eng::write_file_atomic(path, "new");
      EXPECT_TRUE(fault.fired());
      // A result can be false with `replaced` true: the rename has happened, but the folder sync
      // after it failed. Callers must not take failure to mean that the old file is still there.
      EXPECT_FALSE(r);
      EXPECT_EQ(r.error, error);
      EXPECT_EQ(r.replaced, step.replaced);
      EXPECT_EQ(eng::read_file(path), step.replaced ? "new" : "old");
      EXPECT_EQ(names_in(dir), std::vector<std::string>{"guardar.ini"});
    }
  }
  EXPECT_EQ(eng::write_file_atomic((dir / "no" / "such" / "folder.ini").string(), "new").error, ENOENT);
}

TEST_F(StorageDir, OnlyOurOwnStaleTemporaryFilesAreRemoved) {
  const std::string path = (dir / "guardar.ini").string();
  put(path, "kept");
  put(eng::temp_path_for(path), "half a wri");
  put(path + ".tmp", "what older builds left");
  put(path + ".tmp-from-another-pid", "half");
  // Near misses that must survive: no dash after ".tmp", a longer base name, another file's
  // temporary, and an unrelated name. The folder made below matches the prefix but is kept because
  // it is not a file.
  for (const char* other : {"guardar.ini.tmpx", "guardar.inix.tmp-1", "servicios.ini.tmp-1-2", "notes"}) {
    put(dir / other, "not ours");
  }
  fs::create_directory(dir / "guardar.ini.tmp-folder");
  eng::remove_stale_temps(path);
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"guardar.ini", "guardar.ini.tmp-folder",
                                                     "guardar.ini.tmpx", "guardar.inix.tmp-1",
                                                     "notes", "servicios.ini.tmp-1-2"}));
  EXPECT_EQ(eng::read_file(path), "kept");
  eng::remove_stale_temps(path);  // nothing to remove is fine
}

TEST_F(StorageDir, AClaimedFolderIsWrittenOnlyByItsProcess) {
  const std::string path = (dir / "guardar.ini").string();
  put(path, "old");
  {
    test::OtherCopy other(dir.string());
    ASSERT_TRUE(other.claimed());
    EXPECT_EQ(eng::claim_folder(dir.string()), EWOULDBLOCK);
    EXPECT_EQ(eng::write_file_atomic(path, "new").error, EWOULDBLOCK);
    put(eng::temp_path_for(path), "maybe the other copy's write");
    eng::remove_stale_temps(path);  // may be the other copy's write under way: left alone
    // The two names are guardar.ini and the temporary just put there, so the refused write left
    // nothing of its own.
    EXPECT_EQ(names_in(dir).size(), 2u);
  }
  EXPECT_EQ(eng::claim_folder(dir.string()), 0);  // the other copy is gone
  EXPECT_EQ(eng::claim_folder(dir.string()), 0);  // and claiming again is fine
  ASSERT_TRUE(eng::write_file_atomic(path, "new"));
  {
    // The claim now belongs to this process, so the roles are reversed and the other copy is
    // refused until `release_folder`.
    test::OtherCopy other(dir.string());
    EXPECT_FALSE(other.claimed());
  }
  eng::release_folder(dir.string());
  test::OtherCopy other(dir.string());
  EXPECT_TRUE(other.claimed());
}

TEST_F(StorageDir, EveryReplacedFileIsAnnounced) {
  // The callback captures nothing, so it can only reach a variable with static storage. That
  // outlives the test, hence the `clear()` for repeated runs.
  static std::vector<std::string> seen;
  seen.clear();
  eng::on_file_replaced([](const std::string& p) { seen.push_back(p); });
  const std::string path = (dir / "a.ini").string();
  ASSERT_TRUE(eng::write_file_atomic(path, "1"));
  {
    test::FileFault fault(dir.string(), test::Op::Rename, 1, EIO);
    EXPECT_FALSE(eng::write_file_atomic(path, "2"));  // not replaced: not announced
  }
  ASSERT_TRUE(eng::write_file_atomic(path, "3"));
  // The callback would otherwise stay registered for later tests. The write of "4" shows it is
  // off: only "1" and "3" are in `seen`.
  eng::on_file_replaced(nullptr);
  ASSERT_TRUE(eng::write_file_atomic(path, "4"));
  EXPECT_EQ(seen, (std::vector<std::string>{path, path}));
}

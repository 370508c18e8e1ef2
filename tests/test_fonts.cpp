/*
 * Bakes the game's fonts from the system's font files and checks what the rest of the program
 * reads from them: glyphs, atlas rectangles, coverage and line widths. The fixture bakes once into
 * a bank that its tests share and only read. The tests outside it feed broken files to the baker,
 * look up and replace names in a bank, and decode UTF-8 text, building what they need themselves.
 */
#include "art/fonts.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/font.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNames[] = {"fnt_miss", "fnt_resul", "fnt_base", "fnt_1"};
const std::string kBebas = "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf";

// A data folder whose fonts/ holds the system's copies of the game's font files.
class BakedFonts : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the baking is not repeated for each test. The process id
  // keeps test programs running at the same time out of each other's folder; create_symlink throws
  // if a link is already there.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("yatai_fonts_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "fonts");
    for (const char* f :
         {"opentype/bebas-neue/BebasNeue-Regular.otf", "opentype/dosis/Dosis-Bold.otf",
          "opentype/dosis/Dosis-SemiBold.otf", "truetype/comfortaa/Comfortaa-Bold.ttf"}) {
      const fs::path src = fs::path("/usr/share/fonts") / f;
      fs::create_symlink(src, dir_ / "fonts" / src.filename());
    }
    bank_ = new eng::FontBank;
    art::bake_fonts(*bank_, dir_.string());
  }
  static void TearDownTestSuite() {
    delete bank_;
    // Removes the links themselves, not the system fonts they point to.
    fs::remove_all(dir_);
  }
  // An unknown name aborts in id() instead of returning an empty font.
  static const eng::Font& font(const char* name) { return bank_->get(bank_->id(name)); }

  static inline fs::path dir_;
  static inline eng::FontBank* bank_ = nullptr;
};

TEST_F(BakedFonts, EveryFontHasTheLettersTheTextsUse) {
  for (const char* name : kNames) {
    const eng::Font& f = font(name);
    ASSERT_TRUE(f.atlas) << name;
    EXPECT_GT(f.line_height, 0) << name;
    for (char32_t c : std::u32string(U"A0-?¿¡ñÑáéíóúü")) {
      const eng::Glyph* g = f.glyph(c);
      ASSERT_NE(g, nullptr) << name << " U+" << std::hex << static_cast<int>(c);
      EXPECT_GT(g->advance, 0) << name;
      // The product is above zero only if the glyph has both a width and a height in the atlas.
      EXPECT_GT(g->aw * g->ah, 0) << name;
    }
    // A space may have nothing to draw, so only its advance is required.
    const eng::Glyph* space = f.glyph(U' ');
    ASSERT_NE(space, nullptr) << name;
    EXPECT_GT(space->advance, 0) << name;
  }
}

TEST_F(BakedFonts, GlyphsSitInsideTheAtlasWithoutOverlapping) {
  for (const char* name : kNames) {
    const eng::Font& f = font(name);
    std::vector<const eng::Glyph*> boxes;
    for (const auto& [c, g] : f.glyphs) {
      // A glyph without width covers no texels, so it cannot overlap anything.
      if (g.aw == 0) continue;
      EXPECT_GE(g.ax, 0);
      EXPECT_GE(g.ay, 0);
      EXPECT_LE(g.ax + g.aw, f.atlas->w) << name;
      EXPECT_LE(g.ay + g.ah, f.atlas->h) << name;
      boxes.push_back(&g);
    }
    // Characters that look alike may share a rectangle, but never part of one.
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const eng::Glyph& a = *boxes[i];
        const eng::Glyph& b = *boxes[j];
        const bool same = a.ax == b.ax && a.ay == b.ay && a.aw == b.aw && a.ah == b.ah;
        // Touching edges count as apart: a box from 0 with width 10 and one starting at 10 pass,
        // since 10 <= 10, while one starting at 9 on the same rows fails.
        const bool apart = a.ax + a.aw <= b.ax || b.ax + b.aw <= a.ax || a.ay + a.ah <= b.ay ||
                           b.ay + b.ah <= a.ay;
        EXPECT_TRUE(same || apart) << name;
      }
  }
  // The atlas is a coverage map (one byte a texel, white), and 'A' is inked.
  const eng::Font& f = font("fnt_resul");
  ASSERT_EQ(f.atlas->channels, 1);
  EXPECT_TRUE(f.atlas->white());
  const eng::Glyph& a = *f.glyph(U'A');
  // Counts the texels more than about half covered and wants over a fifth of the box: for a box of
  // 20 by 30, more than 120 of 600. An empty or misplaced rectangle would fall short.
  int inked = 0;
  for (int y = a.ay; y < a.ay + a.ah; ++y)
    for (int x = a.ax; x < a.ax + a.aw; ++x) inked += *f.atlas->at(x, y) > 128;
  EXPECT_GT(inked, a.aw * a.ah / 5);
}

TEST_F(BakedFonts, LineWidthAddsTheAdvancesOfTheGlyphsItHas) {
  const eng::Font& f = font("fnt_base");
  // A and V are a pair that fonts often kern, so a plain sum here shows that widths take no
  // account of kerning.
  const double a = f.glyph(U'A')->advance, v = f.glyph(U'V')->advance;
  EXPECT_DOUBLE_EQ(f.line_width(U"AV"), a + v);
  EXPECT_DOUBLE_EQ(f.line_width(U"A\u4E2DV"), a + v);  // a character the font lacks takes no room
  EXPECT_DOUBLE_EQ(f.line_width(U""), 0);
  // Sizes are in units at any density: a font baked at half the density measures the same.
  const eng::Font coarse = art::bake_font("coarse", kBebas, 35, art::kFontDensity / 2);
  const eng::Font& miss = font("fnt_miss");
  EXPECT_NEAR(coarse.line_width(U"-27-"), miss.line_width(U"-27-"), 0.01);
  EXPECT_NEAR(coarse.glyph(U'2')->off_y, miss.glyph(U'2')->off_y, 0.25);
}

TEST(Fonts, AnUnreadableFileGivesAFontWithoutGlyphs) {
  const fs::path dir = fs::temp_directory_path() / ("yatai_badfonts_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const auto write = [&](const char* file, const std::string& bytes) {
    // The stream is a temporary, so it is closed and its bytes are written out before the path is
    // returned for baking.
    std::ofstream(dir / file, std::ios::binary) << bytes;
    return (dir / file).string();
  };
  std::string head;
  {
    std::ifstream in(kBebas, std::ios::binary);
    // The first 4000 bytes keep the font's real signature and table directory, which gets this
    // case further into the reader than plain junk.
    head.resize(4000);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
  }
  const std::string cases[] = {
      (dir / "missing.otf").string(),
      write("empty.otf", ""),
      write("junk.otf", "this is not a font at all, just some words"),
      write("truncated.otf", head),  // a real header whose tables run past the end
  };
  for (const std::string& path : cases) {
    ::testing::internal::CaptureStderr();
    // Only this call runs under the capture, so the text below is what the baker itself reported:
    // exactly one line, with the path in it.
    const eng::Font f = art::bake_font("fnt_x", path, 12);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(f.name, "fnt_x");
    EXPECT_TRUE(f.glyphs.empty()) << path;
    EXPECT_FALSE(f.atlas) << path;
    // Characters without a glyph add nothing, so a font that failed to load still measures text,
    // as 0.
    EXPECT_EQ(f.line_width(U"ABC"), 0);
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  // With no font folder at all every name is still registered, without glyphs.
  eng::FontBank bank;
  ::testing::internal::CaptureStderr();
  // The messages expected here are captured and dropped to keep them out of the test output.
  art::bake_fonts(bank, (dir / "nowhere").string());
  ::testing::internal::GetCapturedStderr();
  for (const char* name : kNames) {
    // find() gives -1 for an unknown name; stopping here keeps that from being used as an index.
    ASSERT_GE(bank.find(name), 0) << name;
    EXPECT_EQ(bank.get(bank.find(name)).glyph(U'A'), nullptr);
  }
  fs::remove_all(dir);
}

TEST(FontBank, FindsFontsByNameAndReplacesARegisteredName) {
  eng::FontBank bank;
  eng::Font a;
  a.name = "fnt_a";
  eng::Font b;
  b.name = "fnt_b";
  const int ia = bank.add(a);
  const int ib = bank.add(b);
  EXPECT_NE(ia, ib);
  EXPECT_EQ(bank.find("fnt_b"), ib);
  EXPECT_EQ(bank.id("fnt_a"), ia);
  EXPECT_EQ(bank.find("fnt_zz"), -1);
  a.size = 99;
  // Adding under a name already present keeps its id, so ids handed out earlier lead to the new
  // font.
  EXPECT_EQ(bank.add(a), ia);
  EXPECT_EQ(bank.get(ia).size, 99);
}

TEST(FontBankDeathTest, UnknownNameAbortsWithIt) {
  eng::FontBank bank;
  // The call runs in a child process, which has to die with this text on stderr. find() is the
  // lookup that tolerates a missing name.
  EXPECT_DEATH(bank.id("fnt_nope"), "unknown font 'fnt_nope'");
}

TEST(Utf8Decode, DecodesValidTextAndReplacesEachBrokenSequence) {
  struct Case {
    const char* name;
    std::string in;
    std::u32string out;
  };
  // A broken sequence gives one U+FFFD for the longest start that could still have become valid.
  // E2 82 before a letter is such a start and gives one, but 80 can never follow E0, so E0 80 AF
  // gives three. The literal before "A" is split because the hex escape would otherwise take the A
  // as another digit.
  const Case cases[] = {
      {"ascii", "Hi!", U"Hi!"},
      {"two bytes", "a\xC3\xB1o", U"a\u00F1o"},
      {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
      {"four bytes", "\xF0\x9F\x8D\xA3", U"\U0001F363"},
      {"lone continuation byte", "a\x80z", U"a\uFFFDz"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"overlong three-byte form", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"truncated, then text", "\xE2\x82" "A", U"\uFFFDA"},
      {"truncated at the end", "ok\xF0\x9F\x8D", U"ok\uFFFD"},
      {"never a UTF-8 byte", "\xFF\xFE", U"\uFFFD\uFFFD"},
      {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::utf8_decode(c.in), c.out) << c.name;
}

}  // namespace

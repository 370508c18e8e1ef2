/*
 * Checks that fonts stored in a baked file are interchangeable with fonts baked afresh from the
 * font files. Each test fills its own temporary data folder, writes the baked file there and loads
 * through art::bake_fonts, which is called the same way whether or not a usable file exists. Which
 * source was used therefore shows only in the fonts that come back. A valid file with a changed
 * value must be followed, while a stale or broken one must give the same fonts as no file at all.
 */
#include "art/font_cache.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art/fonts.hpp"
#include "engine/atomic_file.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFiles[] = {
    "opentype/bebas-neue/BebasNeue-Regular.otf", "opentype/dosis/Dosis-Bold.otf",
    "opentype/dosis/Dosis-SemiBold.otf", "truetype/comfortaa/Comfortaa-Bold.ttf"};

// A data folder with copies of the game's font files.
test::TempDir data_dir() {
  test::TempDir d;
  fs::create_directories(fs::path(d.path) / "fonts");
  for (const char* f : kFiles) {
    const fs::path src = fs::path("/usr/share/fonts") / f;
    // Real copies rather than links, because a test overwrites one of them and must not reach the
    // system's file. A font missing from the system makes copy_file throw.
    fs::copy_file(src, fs::path(d.path) / "fonts" / src.filename());
  }
  return d;
}

std::vector<eng::Font> load(const std::string& dir) {
  eng::FontBank bank;
  art::bake_fonts(bank, dir);
  std::vector<eng::Font> fonts;
  // Fonts come back in the bank's order, which the tests rely on when they pick one by index.
  for (int i = 0; i < bank.size(); ++i) fonts.push_back(bank.get(i));
  return fonts;
}

void expect_same(const std::vector<eng::Font>& a, const std::vector<eng::Font>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].ascent, b[i].ascent) << a[i].name;
    EXPECT_EQ(a[i].line_height, b[i].line_height) << a[i].name;
    ASSERT_TRUE(a[i].atlas && b[i].atlas) << a[i].name;
    // Atlases are compared by their pixels, since two loads need not share one.
    EXPECT_EQ(a[i].atlas->px, b[i].atlas->px) << a[i].name;
    ASSERT_EQ(a[i].glyphs.size(), b[i].glyphs.size()) << a[i].name;
    // With equal counts, finding each of a's characters in b proves that both have the same set.
    // Metrics must match exactly, so storing them may not round.
    for (const auto& [c, g] : a[i].glyphs) {
      const eng::Glyph* h = b[i].glyph(c);
      ASSERT_NE(h, nullptr) << a[i].name;
      EXPECT_TRUE(g.ax == h->ax && g.ay == h->ay && g.aw == h->aw && g.ah == h->ah &&
                  g.off_x == h->off_x && g.off_y == h->off_y && g.advance == h->advance)
          << a[i].name << " U+" << std::hex << static_cast<int>(c);
    }
  }
}

// The key is the file's own, read back from where the format keeps it (after the magic).
std::uint64_t key_of(const std::string& bytes) {
  std::uint64_t key = 0;
  // The eight bytes are little-endian: 02 01 and then zeros give 0x0102, or 258. The cast to
  // unsigned char stops a byte from 0x80 up from spreading its sign into the higher bits. The file
  // must have at least 16 bytes.
  for (int i = 0; i < 8; ++i) key |= std::uint64_t{static_cast<unsigned char>(bytes[8 + i])} << (8 * i);
  return key;
}

TEST(FontCache, TheBuildsBakedFontsAreWhatBakingGivesAndTheLaunchReadsThem) {
  const test::TempDir dir = data_dir();
  // This load has to come before the write, or it would read the file and the comparison would
  // prove nothing.
  const std::vector<eng::Font> baked = load(dir.path);  // no file yet: baked from the fonts
  ASSERT_TRUE(art::write_baked_fonts(dir.path));
  const std::string bytes = *eng::read_file(art::baked_fonts_path(dir.path));
  const auto decoded = art::decode_fonts(bytes, key_of(bytes));
  ASSERT_TRUE(decoded);
  expect_same(*decoded, baked);
  expect_same(load(dir.path), baked);

  // What the file says is what the launch gets.
  std::vector<eng::Font> marked = *decoded;
  // No font file would give this ascent, so seeing it after a load proves that the stored file was
  // read. The key is kept, as another one would get the file refused.
  marked[3].ascent += 1;
  ASSERT_TRUE(eng::write_file_atomic(art::baked_fonts_path(dir.path), art::encode_fonts(marked, key_of(bytes))));
  EXPECT_EQ(load(dir.path)[3].ascent, baked[3].ascent + 1);
}

TEST(FontCache, AStaleOrBrokenFileIsBakedAgainFromTheFonts) {
  const test::TempDir dir = data_dir();
  ASSERT_TRUE(art::write_baked_fonts(dir.path));
  const std::string good = *eng::read_file(art::baked_fonts_path(dir.path));
  const std::vector<eng::Font> baked = load(dir.path);
  std::vector<eng::Font> stray = *art::decode_fonts(good, key_of(good));
  // The file stays well formed and has the right key, so only a check of the glyph's rectangle can
  // turn it down.
  stray[1].glyphs[U'A'].ax = stray[1].atlas->w;  // a glyph past the atlas's edge
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"one byte more", good + "x"},
      {"not a font file", std::string(4096, '\x7f')},
      {"another key", art::encode_fonts(baked, key_of(good) + 1)},
      {"a glyph outside its atlas", art::encode_fonts(stray, key_of(good))},
  };
  for (const auto& c : cases) {
    // The checks in expect_same name a font but not the case, so the trace adds it.
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(eng::write_file_atomic(art::baked_fonts_path(dir.path), c.bytes));
    expect_same(load(dir.path), baked);
  }
  // A font file changed since the bake: its glyphs come from the new file.
  ASSERT_TRUE(eng::write_file_atomic(art::baked_fonts_path(dir.path), good));
  fs::copy_file("/usr/share/fonts/opentype/dosis/Dosis-Bold.otf",
                fs::path(dir.path) / "fonts" / "Dosis-SemiBold.otf", fs::copy_options::overwrite_existing);
  // The bold face now sits under the semi-bold's name, so pixels from the old bake would differ
  // from this one.
  const eng::Font bold = art::bake_font("fnt_base", fs::path(dir.path) / "fonts" / "Dosis-SemiBold.otf", 10);
  EXPECT_EQ(load(dir.path)[2].atlas->px, bold.atlas->px);
}

}  // namespace

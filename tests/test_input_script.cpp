// Input scripts: lines in frame order are handed out frame by frame as the file is read; lines
// out of order still play in frame order; a recording's header comments are read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/input_script.hpp"
#include "temp_dir.hpp"

namespace {

std::string describe(const app::ScriptEvent& e) {
  return std::to_string(e.frame) + ":" + std::to_string(e.kind) + ":" + std::to_string(e.code) +
         (e.down ? "d" : "");
}

std::vector<std::string> play(app::ScriptReader& r, long frames) {
  std::vector<std::string> seen;
  std::string error;
  for (long f = 1; f <= frames; ++f) {
    EXPECT_TRUE(r.events_at(f, [&](const app::ScriptEvent& e) { seen.push_back(describe(e)); },
                            error))
        << error;
  }
  return seen;
}

TEST(InputScript, EventsComeFrameByFrameInOrderWhateverTheFileOrder) {
  test::TempDir d;
  const struct {
    const char* text;
  } cases[] = {
      {"# seed 42\n# display 720x1280\n# start play\n# lang es\n2 down\n2 key 32 down\n"
       "3 touch 1.5 -2 down 3\r\n5 up\n"},
      {"5 up\n2 down\n\n# a comment\n# start here\n3 touch 1.5 -2 down 3\n2 key 32 down\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    std::ofstream(d.file("s.txt"), std::ios::trunc) << k.text;
    app::ScriptReader r;
    std::string error;
    ASSERT_TRUE(r.open(d.file("s.txt"), error)) << error;
    const std::vector<std::string> expected = {"2:0:38d", "2:0:32d", "3:1:3", "5:0:38"};
    EXPECT_EQ(play(r, 10), expected);
    // The same from the text at once.
    const auto events = app::parse_input_script(k.text, error);
    ASSERT_TRUE(events) << error;
    std::vector<std::string> parsed;
    for (const app::ScriptEvent& e : *events) parsed.push_back(describe(e));
    EXPECT_EQ(parsed, expected);
  }
  app::ScriptReader r;
  std::string error;
  ASSERT_TRUE(r.open(d.file("s.txt"), error));
  EXPECT_FALSE(r.header().seed);
  EXPECT_FALSE(r.header().start_play);  // "# start here" is only a comment
  std::ofstream(d.file("s.txt"), std::ios::trunc) << cases[0].text;
  ASSERT_TRUE(r.open(d.file("s.txt"), error));
  EXPECT_EQ(*r.header().seed, 42u);
  EXPECT_EQ(*r.header().display_w, 720);
  EXPECT_EQ(*r.header().display_h, 1280);
  EXPECT_TRUE(*r.header().start_play);
  EXPECT_EQ(r.header().lang, "es");
}

}  // namespace

// The window's remembered place: read back as written, and a damaged or absurd file ignored.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/window/window_place.hpp"
#include "temp_dir.hpp"

namespace {

TEST(WindowPlace, IsReadBackAsWrittenInAFolderMadeForIt) {
  test::TempDir dir;
  // Neither folder in this path exists yet in the fresh temporary one, so the save has to make
  // both before it can write.
  const std::string path = dir.file("config/yatai-crane/window.ini");
  // The negative x must survive the trip: a window may stand left of the main screen's origin.
  ASSERT_TRUE(platform::save_window_place(path, {-40, 25, 540, 960, true}));
  const auto p = platform::load_window_place(path);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, -40);
  EXPECT_EQ(p->y, 25);
  EXPECT_EQ(p->w, 540);
  EXPECT_EQ(p->h, 960);
  EXPECT_TRUE(p->fullscreen);
}

TEST(WindowPlace, ADamagedFileGivesTheDefaultPlace) {
  test::TempDir dir;
  const std::string path = dir.file("window.ini");
  EXPECT_FALSE(platform::load_window_place(path)) << "no file";
  for (const char* text : {"[window]\nx=1\ny=2\nw=540\n",            // a key missing
                           "[window]\nx=1\ny=2\nw=540\nh=9x60\n",    // not a number
                           "[window]\nx=1\ny=2\nw=540\nh=3\n",       // too small to be a window
                           "[window]\nx=1\ny=2\nw=99999999\nh=960\n",
                           "\177ELF garbage"}) {
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the load below; truncating leaves nothing of the previous case.
    std::ofstream(path, std::ios::trunc) << text;
    EXPECT_FALSE(platform::load_window_place(path)) << text;
  }
}

// A place remembered on other screens, or of a size the reader takes but no screen has, is
// brought onto the screens there are.
TEST(WindowPlace, IsFittedToTheScreensThereAre) {
  using platform::fit_to_screens;
  // The second screen stands to the right of the first, from x 1920 to 3000, and is taller.
  const std::vector<platform::ScreenArea> one = {{0, 0, 1920, 1040}}, two = {{0, 0, 1920, 1040}, {1920, 0, 1080, 1880}};
  const struct {
    const char* what;
    platform::WindowPlace p;
    std::vector<platform::ScreenArea> screens;
    // An oversized window shrinks in proportion: 585x2080 on a height of 1040 is halved, 292.5 cut
    // to 292. One with too little on a screen is centred at its own size: (1920 - 540) / 2 = 690
    // and (1040 - 960) / 2 = 40.
    platform::WindowPlace fitted;
  } rows[] = {
      {"on the screen", {100, 50, 540, 960}, one, {100, 50, 540, 960}},
      {"too tall", {100, 0, 585, 1040 * 2}, one, {100, 0, 292, 1040}},
      {"the largest size the file takes", {0, 0, 16400, 32768}, one, {0, 0, 520, 1040}},
      {"on a screen that is gone", {2500, 100, 540, 960}, one, {690, 40, 540, 960}},
      {"on the second screen", {2500, 100, 540, 960}, two, {2500, 100, 540, 960}},
      {"too tall for the second screen", {2000, 0, 1000, 2000}, two, {2000, 0, 940, 1880}},
      {"barely showing", {1900, 1000, 540, 960}, one, {690, 40, 540, 960}},
      {"its title bar above the screen", {100, -300, 540, 960}, one, {100, 0, 540, 960}},
      {"no screens known", {5, 5, 20000, 20000}, {}, {5, 5, 20000, 20000}},
  };
  for (const auto& row : rows) {
    const platform::WindowPlace f = fit_to_screens(row.p, row.screens);
    // Compared as vectors, so that a failure prints all four numbers together; fullscreen is left
    // out.
    EXPECT_EQ((std::vector<int>{f.x, f.y, f.w, f.h}),
              (std::vector<int>{row.fitted.x, row.fitted.y, row.fitted.w, row.fitted.h})) << row.what;
  }
}

TEST(WindowPlace, LivesInTheUsersConfigFolder) {
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer; afterwards old_xdg only tells whether
  // the variable was set.
  const std::string saved = old_xdg ? old_xdg : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(platform::window_place_path(), "/somewhere/config/yatai-crane/window.ini");
  // A relative path does not count, so the place falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  setenv("HOME", getenv("HOME") ? getenv("HOME") : "/home/player", 1);
  EXPECT_EQ(platform::window_place_path(),
            std::string(getenv("HOME")) + "/.config/yatai-crane/window.ini");
  if (old_xdg) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace

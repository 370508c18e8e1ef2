// The window's remembered place: read back as written, and a damaged or absurd file ignored.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/window/window_place.hpp"
#include "temp_dir.hpp"

namespace {

// Checks where the remembered window place is kept and how it survives a trip through the disk.
// The first two tests hand the save and load functions a path inside a temporary folder, while the
// last one alters the process environment to see which path is chosen, then puts XDG_CONFIG_HOME
// back.
TEST(WindowPlace, IsReadBackAsWrittenInAFolderMadeForIt) {
  test::TempDir dir;
  const std::string path = dir.file("config/yatai-crane/window.ini");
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
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // load below; truncation leaves nothing of the previous case.
    std::ofstream(path, std::ios::trunc) << text;
    EXPECT_FALSE(platform::load_window_place(path)) << text;
  }
}

TEST(WindowPlace, LivesInTheUsersConfigFolder) {
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the pointer getenv returned; later old_xdg is only tested
  // for null.
  const std::string saved = old_xdg ? old_xdg : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(platform::window_place_path(), "/somewhere/config/yatai-crane/window.ini");
  // A relative value is passed over in favour of HOME's .config folder.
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

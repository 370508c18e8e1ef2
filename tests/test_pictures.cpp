// Where the desktop saves a shared session: the pictures folder by the XDG rules, a name of its
// own that replaces no file, and a clear reason when it cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/pictures.hpp"
#include "engine/pixmap.hpp"
#include "temp_dir.hpp"

namespace {

// Sets an environment variable for the test's length.
class Env {
 public:
  Env(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~Env() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Pictures, TheFolderFollowsTheUserDirsRules) {
  test::TempDir home;
  Env h("HOME", home.path);
  Env c("XDG_CONFIG_HOME", home.file("config"));
  std::filesystem::create_directories(home.file("config"));
  struct Case {
    const char* file;  // user-dirs.dirs, or null for none
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, home.path},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n", home.file("Pictures")},
      {"# a comment\nXDG_PICTURES_DIR=\"/srv/shots\"\n", "/srv/shots"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", home.path},
      {"XDG_PICTURES_DIR=\"Pictures\"\n", home.path},  // relative: ignored
      {"XDG_PICTURES_DIR=\"$HOME/a\"b\"\n", home.path},  // not one quoted path
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file ? k.file : "no file");
    std::filesystem::remove(home.file("config/user-dirs.dirs"));
    if (k.file) std::ofstream(home.file("config/user-dirs.dirs")) << k.file;
    EXPECT_EQ(app::user_pictures_dir(), k.expected);
  }
  Env relative("XDG_CONFIG_HOME", "config");  // a relative XDG_CONFIG_HOME: ~/.config instead
  std::filesystem::create_directories(home.file(".config"));
  std::ofstream(home.file(".config/user-dirs.dirs")) << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(app::user_pictures_dir(), home.file("Bilder"));
}

TEST(Pictures, ASavedPictureTakesANewNameAndSaysWhyItCannot) {
  test::TempDir dir;
  eng::Pixmap p(4, 4);
  p.px.assign(p.px.size(), 255);
  const std::string folder = dir.file("Pictures");  // made when missing
  const app::SavedPicture a = app::save_picture(p, folder, "yatai-crane", "2026-01-31-120000");
  const app::SavedPicture b = app::save_picture(p, folder, "yatai-crane", "2026-01-31-120000");
  ASSERT_TRUE(a.ok && b.ok) << a.why << b.why;
  EXPECT_EQ(a.path, folder + "/yatai-crane-2026-01-31-120000.png");
  EXPECT_EQ(b.path, folder + "/yatai-crane-2026-01-31-120000-2.png");
  std::ifstream f(a.path, std::ios::binary);
  std::string head(8, '\0');
  f.read(head.data(), 8);
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");

  if (::geteuid() != 0) {  // root writes anywhere
    ::chmod(folder.c_str(), 0555);
    const app::SavedPicture c = app::save_picture(p, folder, "yatai-crane", "x");
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.why, "Permission denied");
    ::chmod(folder.c_str(), 0755);
  }
  std::ofstream(dir.file("a-file")) << "in the way";
  const app::SavedPicture d = app::save_picture(p, dir.file("a-file"), "yatai-crane", "x");
  EXPECT_FALSE(d.ok);
  EXPECT_FALSE(d.why.empty());
}

}  // namespace

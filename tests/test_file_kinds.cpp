// Files that are not what they should be, in place of each file the game reads: a FIFO, a link
// to an endless device, a socket, a file far too large. The game never waits on one, never
// reads one whole, says so in one line (but for its own cache of baked fonts, which it simply
// bakes again) and leaves it as it is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "art/fonts.hpp"
#include "engine/font.hpp"
#include "game/core/language.hpp"
#include "game/core/save_file.hpp"
#include "platform/services/local_services.hpp"
#include "platform/window/window_place.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

enum class Kind { Fifo, EndlessDevice, Socket, TooLarge };

const char* kind_name(Kind k) {
  constexpr const char* names[] = {"a FIFO", "a link to /dev/zero", "a socket", "too large"};
  return names[static_cast<int>(k)];
}

// Puts `kind` at `path`; `large` is a size past the reader's cap (made sparse: nothing is
// written).
void make(const std::string& path, Kind kind, off_t large) {
  fs::create_directories(fs::path(path).parent_path());
  switch (kind) {
    case Kind::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
    case Kind::EndlessDevice: fs::create_symlink("/dev/zero", path); break;
    case Kind::Socket: {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      ASSERT_LT(path.size(), sizeof a.sun_path);
      path.copy(a.sun_path, path.size());
      ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
      ::close(fd);
      break;
    }
    case Kind::TooLarge: {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_EQ(::ftruncate(fd, large), 0);
      ::close(fd);
      break;
    }
  }
}

// What is at `path`, to see that it was left alone: its kind and size.
std::string what_is(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  return std::to_string(st.st_mode & S_IFMT) + ":" + std::to_string(S_ISLNK(st.st_mode) ? 0 : st.st_size);
}

struct Reader {
  const char* file;  // inside the folder
  off_t large;       // past its cap
  bool tells;        // says so on stderr
  // Reads (and where it writes, writes) through the game's own path, in folder `dir`;
  // returns what the game made of it, for a check that it carried on.
  std::function<void(const std::string& dir)> use;
};

const Reader kReaders[] = {
    {"guardar.ini", (1 << 20) + 1, true,
     [](const std::string& dir) {
       game::set_save_dir(dir);
       {
         game::SaveFile f;
         f.write("guardar2", "r", 5);
         EXPECT_FALSE(f.close()) << "never written over";
       }
       EXPECT_EQ(game::SaveFile().read("guardar2", "r", 0), 5) << "the run plays on in memory";
       game::flush_saves();
     }},
    {"servicios.ini", (1 << 20) + 1, true,
     [](const std::string& dir) {
       eng::LocalServices s(dir, true);
       s.report_achievement("achievement_1");
       EXPECT_TRUE(s.unlocked("achievement_1"));
       EXPECT_FALSE(s.saved());
     }},
    {"window.ini", (1 << 20) + 1, true,
     [](const std::string& dir) {
       const std::string path = dir + "/window.ini";
       EXPECT_FALSE(platform::load_window_place(path));
       EXPECT_FALSE(platform::save_window_place(path, {0, 0, 540, 960, false}));
     }},
    {"idiomas.ini.txt", (1 << 20) + 1, true,
     [](const std::string& dir) {
       game::set_data_dir(dir);
       EXPECT_EQ(game::lang_text(0, 1), "0");
     }},
    {"fonts/baked.bin", (64 << 20) + 1, false,
     [](const std::string& dir) {
       for (const auto& font : fs::directory_iterator(std::string(YATAI_BUILD_DIR) + "/fonts")) {
         if (font.path().filename() != "baked.bin") fs::create_symlink(font.path(), dir + "/fonts/" + font.path().filename().string());
       }
       eng::FontBank bank;
       art::bake_fonts(bank, dir);
       EXPECT_GT(bank.get(bank.find("fnt_resul")).glyphs.size(), 90u) << "baked again";
     }},
};

TEST(FileKinds, NoFileTheGameReadsCanHoldItUpOrBeReadWhole) {
  for (const Reader& reader : kReaders) {
    for (const Kind kind : {Kind::Fifo, Kind::EndlessDevice, Kind::Socket, Kind::TooLarge}) {
      SCOPED_TRACE(std::string(reader.file) + " is " + kind_name(kind));
      test::TempDir dir;
      const std::string path = dir.file(reader.file);
      make(path, kind, reader.large);
      const std::string before = what_is(path);
      testing::internal::CaptureStderr();
      auto run = std::async(std::launch::async, reader.use, dir.path);
      if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Let a reader stuck on the FIFO go, so that the test can end.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        ADD_FAILURE() << "held up";
      }
      run.get();
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(what_is(path), before) << "left as it is";
      if (!reader.tells) continue;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_NE(err.find(kind == Kind::TooLarge ? " is larger than 1 MB" : " is not a regular file"), std::string::npos) << err;
    }
  }
  game::set_data_dir(YATAI_BUILD_DIR);
}

}  // namespace

// Crash consistency: a child process saves over and over through the game's save path and is
// killed (SIGKILL) at random moments. The save must always be whole, the old or the new one,
// and the next start must keep every save the child had finished. YATAI_CRASH_KILLS sets the
// number of kills (a few hundred by default).
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/atomic_file.hpp"
#include "game/core/save_file.hpp"
#include "temp_dir.hpp"
#include "tools/save_states.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The save writer, running until killed; its stdout is read line by line.
class Writer {
 public:
  explicit Writer(const std::string& dir) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {YATAI_SAVE_WRITER, dir.c_str(), nullptr};
    if (posix_spawn(&pid_, YATAI_SAVE_WRITER, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    fd_ = out[0];
  }
  ~Writer() {
    kill();
    ::close(fd_);
  }
  bool running() const { return pid_ > 0; }
  // The last save the writer said was on disk, after waiting up to `ms` for one.
  long wait_for_save(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, ms) > 0) drain();
    return last_;
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    drain();
  }

 private:
  void drain() {
    char buf[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) return;
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return;
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] == '\n') {
          last_ = std::stol(line_);
          line_.clear();
        } else {
          line_ += buf[i];
        }
      }
    }
  }
  pid_t pid_ = -1;
  int fd_ = -1;
  long last_ = -1;
  std::string line_;
};

int kills_wanted() {
  const char* env = std::getenv("YATAI_CRASH_KILLS");
  return env && std::atoi(env) > 0 ? std::atoi(env) : 300;
}

TEST(SaveCrash, AKilledWriteLeavesTheOldOrTheNewSaveAndTheNextStartKeepsIt) {
  test::TempDir dir;
  const std::string path = dir.file("guardar.ini");
  std::ofstream(path, std::ios::binary) << test::first_save();
  std::mt19937 random(12345);
  long saved = 0;  // the last save the writer finished
  int kills = 0, found_new = 0, mid_write = 0, writes = 0;
  for (; kills < kills_wanted(); ++kills) {
    Writer w(dir.path);
    ASSERT_TRUE(w.running());
    // Let it finish a save or two, then kill it somewhere in the next one.
    const long before = saved;
    const long first = w.wait_for_save(5000);
    ASSERT_GE(first, saved + 1) << "the writer made no save";
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    w.kill();
    const long finished = w.wait_for_save(0);
    writes += static_cast<int>(finished - before);

    const std::string text = eng::read_file(path).value_or("<none>");
    const bool is_old = text == test::save_text(finished);
    const bool is_new = text == test::save_text(finished + 1);
    ASSERT_TRUE(is_old || is_new) << "kill " << kills << " after save " << finished << ":\n" << text;
    found_new += is_new;
    saved = is_new ? finished + 1 : finished;
    for (const auto& e : fs::directory_iterator(dir.path)) mid_write += e.path().filename() != "guardar.ini";

    // The next start: the save is read whole and nothing the writer left stays behind.
    game::set_save_dir(dir.path);
    ASSERT_EQ(game::save_problem(), "");
    ASSERT_EQ(test::saved_state(), saved);
    ASSERT_EQ(game::SaveFile().read("guardar2", "n", 0), saved * 400 + 7);
    ASSERT_EQ(game::SaveFile().read("lgs", "lg1", 0), 1) << "keys the writer never touched stay";
    for (const auto& e : fs::directory_iterator(dir.path)) {
      ASSERT_EQ(e.path().filename(), "guardar.ini") << "left behind after the next start";
    }
    eng::release_folder(dir.path);  // the next writer is the next copy of the game
  }
  std::printf("%d kills (%d with a temporary file left), %d saves made, every file old (%d) or "
              "new (%d), all progress kept\n", kills, mid_write, writes, kills - found_new, found_new);
  EXPECT_GT(found_new, 0) << "no kill fell between the rename and the writer's report";
  EXPECT_GT(mid_write, 0) << "no kill fell inside a write";
}

}  // namespace

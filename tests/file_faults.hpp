// file_faults.hpp -- test helpers: while a FileFault lives, the engine's file calls fail the
// Nth call of one operation with a given errno, counting only calls on files inside one
// folder (found by their path, through /proc for descriptors), and can hold every sync there
// until released (a slow disk). The writer thread's calls count too. OtherCopy is a child
// process that claims a folder as another copy of the game would.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "engine/atomic_file.hpp"

namespace test {

enum class Op { Open, Read, Write, Fsync, Rename, Count };

inline const char* op_name(Op op) {
  constexpr const char* names[] = {"open", "read", "write", "fsync", "rename"};
  return names[static_cast<int>(op)];
}

inline void PrintTo(Op op, std::ostream* os) { *os << op_name(op); }

class FileFault {
 public:
  // Fails call number `nth` (from 1; 0 fails none, only counting) of `op` with `error`, counting
  // calls on the folder itself and on the files in it whose names start with `names`.
  FileFault(const std::string& folder, Op op, int nth, int error, const std::string& names = "")
      : folder_(std::filesystem::canonical(folder).string()), names_(names), op_(op), nth_(nth),
        error_(error) {
    active() = this;
    eng::set_file_calls(&kCalls);
  }
  ~FileFault() {
    eng::set_file_calls(nullptr);
    active() = nullptr;
  }
  FileFault(const FileFault&) = delete;
  FileFault& operator=(const FileFault&) = delete;

  int count(Op op) const { return counts_[static_cast<int>(op)]; }
  bool fired() const { return fired_; }
  // While held, syncs of files in the folder wait.
  void hold_syncs(bool on) { held_ = on; }

 private:
  static FileFault*& active() {
    static FileFault* f = nullptr;
    return f;
  }
  bool inside(const std::string& path) const {
    return path == folder_ || path.starts_with(folder_ + "/" + names_);
  }
  static std::string fd_path(int fd) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
  }
  // True (with errno set) if this call is the one to fail.
  static bool fail(Op op, const std::string& path) {
    FileFault* f = active();
    if (!f || !f->inside(path)) return false;
    const int n = ++f->counts_[static_cast<int>(op)];
    if (op != f->op_ || n != f->nth_) return false;
    f->fired_ = true;
    errno = f->error_;
    return true;
  }

  std::string folder_, names_;
  Op op_;
  int nth_, error_;
  std::atomic<int> counts_[static_cast<int>(Op::Count)] = {};
  std::atomic<bool> fired_{false};
  std::atomic<bool> held_{false};

  static const eng::FileCalls kCalls;
};

inline const eng::FileCalls FileFault::kCalls{
    [](const char* path, int flags, mode_t mode) {
      const std::string p = std::filesystem::absolute(path).lexically_normal().string();
      return fail(Op::Open, p) ? -1 : eng::system_file_calls().open(path, flags, mode);
    },
    [](int fd, void* buf, std::size_t n) -> ssize_t {
      return fail(Op::Read, fd_path(fd)) ? -1 : eng::system_file_calls().read(fd, buf, n);
    },
    [](int fd, const void* buf, std::size_t n) -> ssize_t {
      return fail(Op::Write, fd_path(fd)) ? -1 : eng::system_file_calls().write(fd, buf, n);
    },
    [](int fd) {
      const std::string path = fd_path(fd);
      if (FileFault* f = active(); f && f->inside(path)) {
        while (f->held_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return fail(Op::Fsync, path) ? -1 : eng::system_file_calls().fsync(fd);
    },
    [](const char* from, const char* to) {
      const std::string p = std::filesystem::absolute(from).lexically_normal().string();
      return fail(Op::Rename, p) ? -1 : eng::system_file_calls().rename(from, to);
    },
    [](int fd, int operation) { return eng::system_file_calls().flock(fd, operation); },
};

// A child process that claims `dir` and holds it until this object goes.
class OtherCopy {
 public:
  explicit OtherCopy(const std::string& dir) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      eng::release_folder(dir);  // a claim copied from this process is not the other copy's
      const char ok = eng::claim_folder(dir) == 0 ? 'y' : 'n';
      if (::write(fds[1], &ok, 1) != 1) _exit(1);
      for (;;) ::pause();
    }
    char ok = 0;
    claimed_ = ::read(fds[0], &ok, 1) == 1 && ok == 'y';
    ::close(fds[0]);
    ::close(fds[1]);
  }
  ~OtherCopy() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  OtherCopy(const OtherCopy&) = delete;
  OtherCopy& operator=(const OtherCopy&) = delete;
  bool claimed() const { return claimed_; }

 private:
  pid_t pid_ = -1;
  bool claimed_ = false;
};

}  // namespace test

#include "engine/atomic_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/printable.hpp"

namespace eng {

namespace {

const FileCalls kSystemCalls{
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int fd, void* buf, std::size_t n) { return ::read(fd, buf, n); },
    [](int fd, const void* buf, std::size_t n) { return ::write(fd, buf, n); },
    [](int fd) { return ::fsync(fd); },
    [](const char* from, const char* to) { return ::rename(from, to); },
    [](int fd, int operation) { return ::flock(fd, operation); },
};

std::atomic<const FileCalls*> g_calls{&kSystemCalls};
std::atomic<void (*)(const std::string&)> g_replaced{nullptr};
std::atomic<unsigned long> g_temp_count{0};

// Loaded afresh at each use, so a table swapped in during a write takes effect from its next call.
const FileCalls& calls() { return *g_calls.load(); }

std::string folder_of(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare name such as "save.dat" has an empty parent, which stands for the current folder.
  return folder.empty() ? "." : folder;
}

// --- folder locks ---

// A folder this process has claimed: its descriptor holds the lock until it is closed.
struct Claim {
  dev_t dev;
  ino_t ino;
  int fd;
};
std::mutex g_claims_mutex;
std::vector<Claim> g_claims;
// Writes in folders no one has claimed lock them one at a time within this process, since
// two descriptors of one process exclude each other too.
std::mutex g_unclaimed_mutex;

// The claim on `folder`, or null (the claims' mutex is held).
Claim* find_claim(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return nullptr;
  for (Claim& c : g_claims) {
    // Device and inode identify the folder, so different spellings of its path find the same
    // claim. The pointer leads into g_claims and holds only until the list changes.
    if (c.dev == st.st_dev && c.ino == st.st_ino) return &c;
  }
  return nullptr;
}

// These errors mean that the file system offers no such lock; callers then carry on as if they
// held it.
bool no_such_locks(int error) { return error == ENOLCK || error == ENOSYS || error == EINVAL || error == ENOTSUP; }

// The folder's lock, held while a write or a clean-up runs in it: the claim of this process,
// or a lock of its own for the duration. `fd` is the folder, for syncing it (-1: none).
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) {
    {
      std::lock_guard<std::mutex> lock(g_claims_mutex);
      if (Claim* c = find_claim(folder)) {
        fd_ = ::fcntl(c->fd, F_DUPFD_CLOEXEC, 0);  // shares the claim's lock
        return;
      }
    }
    unclaimed_ = std::unique_lock<std::mutex>(g_unclaimed_mutex);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0 && calls().flock(fd_, LOCK_EX | LOCK_NB) != 0 && !no_such_locks(errno)) {
      error_ = errno == EWOULDBLOCK ? EWOULDBLOCK : errno;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // also drops a lock of its own
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  int error() const { return error_; }  // EWOULDBLOCK: another process holds the folder
  int fd() const { return fd_; }

 private:
  std::unique_lock<std::mutex> unclaimed_;
  int fd_ = -1;
  int error_ = 0;
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = calls().write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of nothing sets no errno, yet callers read it after a false return.
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool is_temp_name(const std::string& name, const std::string& base) {
  const std::string prefix = base + ".tmp";
  // For base "a.txt" this takes "a.txt.tmp" and "a.txt.tmp-42-1", but not "a.txt.tmpl".
  return name.starts_with(prefix) &&
         (name.size() == prefix.size() || name.compare(prefix.size(), 1, "-") == 0);
}

}  // namespace

std::string temp_path_for(const std::string& path) {
  // The process id keeps processes apart and the counter keeps threads apart; staying in the
  // target's folder lets the rename replace it in one step.
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++g_temp_count);
}

FileRead read_file_capped(const std::string& path, std::size_t max_bytes) {
  FileRead r;
  const auto fail = [&r](ReadStatus status, int error) {
    r.status = status;
    r.error = error;
    r.bytes.clear();
    return r;
  };
  // Opening a FIFO waits for a writer, and a device may never end: only regular files are
  // opened, without blocking in case one is swapped in between the look and the open.
  const auto kind = [&fail](const struct stat& st) -> std::optional<FileRead> {
    if (S_ISDIR(st.st_mode)) return fail(ReadStatus::Unreadable, EISDIR);
    if (!S_ISREG(st.st_mode)) return fail(ReadStatus::NotAFile, 0);
    return std::nullopt;
  };
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    return fail(errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable, errno);
  }
  if (auto refused = kind(st)) return *refused;
  const int fd = calls().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) return fail(errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable, errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) return fail(ReadStatus::Unreadable, errno);
  if (auto refused = kind(st)) return *refused;
  if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > max_bytes) {
    return fail(ReadStatus::TooLarge, EFBIG);
  }
  char buf[4096];
  for (;;) {
    const ssize_t n = calls().read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(ReadStatus::Unreadable, errno);
    if (n == 0) break;
    if (r.bytes.size() + static_cast<std::size_t>(n) > max_bytes) {
      return fail(ReadStatus::TooLarge, EFBIG);  // it grew while being read
    }
    r.bytes.append(buf, static_cast<std::size_t>(n));
  }
  r.status = ReadStatus::Ok;
  return r;
}

std::optional<std::string> read_file(const std::string& path) {
  FileRead r = read_file_capped(path, static_cast<std::size_t>(-1));
  if (r.status != ReadStatus::Ok) return std::nullopt;
  return std::move(r.bytes);
}

std::string read_problem(const std::string& path, const FileRead& r, std::size_t max_bytes) {
  const std::string p = printable(path);
  switch (r.status) {
    case ReadStatus::NotAFile: return p + " is not a regular file";
    case ReadStatus::TooLarge:
      return p + " is larger than " +
             (max_bytes % (1 << 20) == 0 ? std::to_string(max_bytes >> 20) + " MB"
                                         : std::to_string(max_bytes) + " bytes");
    default: return "cannot read " + p + " (" + std::generic_category().message(r.error) + ")";
  }
}

std::string link_target(const std::string& path, int& error) {
  constexpr int kMaxLinks = 40;  // as the system's own limit on a path's links
  std::string p = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::error_code ec;
    const std::filesystem::path to = std::filesystem::read_symlink(p, ec);
    if (ec) {
      error = ec.value();
      return path;
    }
    p = to.is_absolute() ? to.string() : (std::filesystem::path(p).parent_path() / to).string();
  }
  error = ELOOP;
  return path;
}

WriteResult write_file_atomic(const std::string& path, std::string_view bytes, mode_t mode) {
  const FolderLock folder(folder_of(path));
  if (folder.error() != 0) return {folder.error()};
  // A link stays a link (to a synced folder, say): the file it leads to is the one replaced.
  int link_error = 0;
  const std::string target = link_target(path, link_error);
  if (link_error != 0) return {link_error};

  const std::string tmp = temp_path_for(target);
  const int fd = calls().open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return {errno};
  int error = 0;
  if (!write_all(fd, bytes) || calls().fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && calls().rename(tmp.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tmp.c_str());
    return {error};
  }
  // The rename is only lasting once the folder is synced.
  WriteResult result{0, true};
  int folder_fd = folder.fd();
  if (target != path) folder_fd = ::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0 && calls().fsync(folder_fd) != 0) result.error = errno;
  if (target != path && folder_fd >= 0) ::close(folder_fd);
  if (auto* listener = g_replaced.load()) listener(path);
  return result;
}

int claim_folder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_claims_mutex);
  if (find_claim(folder)) return 0;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  if (::fstat(fd, &st) != 0 || (calls().flock(fd, LOCK_EX | LOCK_NB) != 0 && !no_such_locks(errno))) {
    const int error = errno == EWOULDBLOCK ? EWOULDBLOCK : errno;
    ::close(fd);
    return error;
  }
  g_claims.push_back({st.st_dev, st.st_ino, fd});
  return 0;
}

void release_folder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_claims_mutex);
  if (Claim* c = find_claim(folder)) {
    ::close(c->fd);
    g_claims.erase(g_claims.begin() + (c - g_claims.data()));
  }
}

void remove_stale_temps(const std::string& path) {
  const FolderLock lock(folder_of(path));
  if (lock.error() != 0) return;
  int link_error = 0;
  const std::string target = link_target(path, link_error);
  std::vector<std::string> files{path};
  if (target != path) files.push_back(target);
  for (const std::string& file : files) {
    const std::string base = std::filesystem::path(file).filename().string();
    std::error_code ec;
    // Never a call that throws: a folder that cannot be listed simply keeps what it holds.
    for (std::filesystem::directory_iterator it(folder_of(file), ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code kind;
      if (is_temp_name(name, base) && !it->is_directory(kind)) std::filesystem::remove(it->path(), kind);
    }
  }
}

void on_file_replaced(void (*listener)(const std::string& path)) { g_replaced = listener; }

const FileCalls& system_file_calls() { return kSystemCalls; }

// Only the pointer is kept, so the table must outlive its use; null brings back the system calls.
void set_file_calls(const FileCalls* c) { g_calls = c ? c : &kSystemCalls; }

}  // namespace eng

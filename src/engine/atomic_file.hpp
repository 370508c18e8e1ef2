// atomic_file.hpp -- whole-file reads with a size cap, of regular files only, and replacing a
// file so that a crash or power loss leaves either the old or the new contents, never a broken
// mix. A folder can be claimed by one process at a time (an advisory lock), so two copies of
// the game never write the same files.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class ReadStatus {
  Ok,
  Missing,     // no such file
  Unreadable,  // it exists but cannot be read: no permission, a folder, an I/O error
  NotAFile,    // a FIFO, a device or a socket: never opened, since opening one may block
  TooLarge,    // longer than the reader accepts
};

// The game's own small files (the save, the services' file, the window's place, the language
// table) are a few kilobytes: past this, a file is not one of them.
inline constexpr std::size_t kMaxSmallFileBytes = 1 << 20;

struct FileRead {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;  // the whole file when Ok, else empty
  int error = 0;      // errno of an unreadable file
};

// Reads the whole file, giving up (TooLarge) past `max_bytes`. Only a regular file is opened
// (through any links), and never in a way that could wait for a writer.
FileRead read_file_capped(const std::string& path, std::size_t max_bytes);

// The file's bytes, or nothing if it is missing or cannot be read (a folder, no permission, not
// a regular file).
std::optional<std::string> read_file(const std::string& path);

// Why a read of `path` that was not Ok failed, as the words of a one-line message: "cannot read
// PATH (reason)", "PATH is not a regular file", "PATH is larger than 1 MB" (`max_bytes`, the
// cap it was read with). The path is made printable.
std::string read_problem(const std::string& path, const FileRead& r, std::size_t max_bytes);

// The file that writing `path` replaces: `path` itself, or where it is a symbolic link, the
// file at the end of its links (which need not exist yet). Sets `error` (ELOOP, or errno of a
// link that cannot be read) and gives `path` when the links cannot be followed.
std::string link_target(const std::string& path, int& error);

// A name for a new temporary file of `path`, in the same folder: `path` + ".tmp-" and a
// suffix that no other name given on this machine shares while this process runs.
std::string temp_path_for(const std::string& path);

struct WriteResult {
  int error = 0;          // errno of the step that failed, 0 on success
  bool replaced = false;  // the new contents are in place (only the folder's sync failed)
  operator bool() const { return error == 0; }  // success, as a plain bool result reads
};

// Writes `bytes` to a temporary file of its own (temp_path_for), syncs it, renames it over `path` and syncs the folder. On
// failure before the rename the old file is untouched and the temporary file removed. Fails
// with EWOULDBLOCK while another process has claimed the folder; otherwise the folder is
// locked for the write's duration. Where `path` is a symbolic link, the link stays and the
// file it leads to is replaced the same way, in that file's folder. The new file is made with
// `mode` (less the process's umask): 0600 for a file that holds a secret. Safe to call from
// any thread.
WriteResult write_file_atomic(const std::string& path, std::string_view bytes, mode_t mode = 0644);

// Claims `folder` for this process until release_folder (or the process ends): 0 on success
// or if the system has no such locks, EWOULDBLOCK if another process holds it, else errno.
// Claiming a folder this process already holds succeeds.
int claim_folder(const std::string& folder);
void release_folder(const std::string& folder);

// Removes the temporary files that interrupted writes of `path` (or of its link's target) left
// behind (ours only, by their names). Does nothing while another process has claimed the
// folder: its writes may be under way.
void remove_stale_temps(const std::string& path);

// Calls `listener` with the path after every file this module has replaced (null: none). It
// runs on the thread that made the write, which may not be the game's: the browser uses it to
// copy its files to lasting storage the moment they are written.
void on_file_replaced(void (*listener)(const std::string& path));

// The system calls that reads and writes of files go through. Tests replace them to fail any
// one of them; the browser replaces the folder lock, since its tabs share one storage that
// the system's locks know nothing of. Everything else keeps the system's.
struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buf, std::size_t n);
  ssize_t (*write)(int fd, const void* buf, std::size_t n);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*flock)(int fd, int operation);  // the folder's advisory lock
};
const FileCalls& system_file_calls();
// Null restores the system's calls. The table must outlive its use.
void set_file_calls(const FileCalls* calls);

}  // namespace eng

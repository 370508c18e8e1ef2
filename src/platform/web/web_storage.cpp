#include "platform/web/web_storage.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "engine/atomic_file.hpp"

extern "C" {
// The page's side, in the JavaScript library: stores the file's bytes under its path, and
// tells whether this tab owns the stored files.
void yatai_storage_put(const char* path);
int yatai_storage_owner();
}

namespace platform {

namespace {

void write_through(const std::string& path) {
  if (path.rfind(std::string(kSaveDir) + "/", 0) == 0) yatai_storage_put(path.c_str());
}

// Whether `fd` is the save folder, the one the tabs share.
bool save_folder(int fd) {
  struct stat mine, save;
  return ::fstat(fd, &mine) == 0 && ::stat(kSaveDir, &save) == 0 && mine.st_dev == save.st_dev &&
         mine.st_ino == save.st_ino;
}

// The tabs of one browser share its storage, and no lock of the file system reaches across
// them: the save folder's lock is the page's lock on the stored files. Any other folder (a
// watched run's, in /tmp) is the tab's own.
int tab_lock(int fd, int operation) {
  if (save_folder(fd) && !yatai_storage_owner()) {
    errno = EWOULDBLOCK;
    return -1;
  }
  return eng::system_file_calls().flock(fd, operation);
}

}  // namespace

void keep_saves_in_storage() {
  static eng::FileCalls calls = eng::system_file_calls();
  calls.flock = &tab_lock;
  eng::set_file_calls(&calls);
  eng::on_file_replaced(&write_through);
}

}  // namespace platform

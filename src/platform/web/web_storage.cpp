#include "platform/web/web_storage.hpp"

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

// The tabs of one browser share its storage, and no lock of the file system reaches across
// them: a folder's lock is the page's lock on the stored files.
int tab_lock(int fd, int operation) {
  if (!yatai_storage_owner()) {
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

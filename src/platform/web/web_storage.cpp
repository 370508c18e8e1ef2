#include "platform/web/web_storage.hpp"

#include <string>

#include "engine/atomic_file.hpp"

extern "C" {
// The page's side, in the JavaScript library: stores the file's bytes under its path.
void yatai_storage_put(const char* path);
}

namespace platform {

namespace {

void write_through(const std::string& path) {
  if (path.rfind(std::string(kSaveDir) + "/", 0) == 0) yatai_storage_put(path.c_str());
}

}  // namespace

void keep_saves_in_storage() { eng::on_file_replaced(&write_through); }

}  // namespace platform

// temp_dir.hpp -- a fresh empty folder for one test, removed with its contents afterwards.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace test {

// A new empty folder, removed with everything in it at the end of the test.
struct TempDir {
  std::string path;
  TempDir(TempDir&& o) noexcept : path(std::move(o.path)) { o.path.clear(); }
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "yatai-test-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
};

}  // namespace test

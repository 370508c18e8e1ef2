#include "app/data_dir.hpp"

#include <filesystem>
#include <system_error>

#include "app/runtime.hpp"

// The installed data folder relative to the installed program's folder, from the build.
#ifndef YATAI_DATA_FROM_BIN
#define YATAI_DATA_FROM_BIN "../share/yatai-crane"
#endif

namespace app {

std::string default_data_dir() {
  namespace fs = std::filesystem;
  const fs::path here = program_dir();
  std::error_code ec;
  if (fs::exists(here / "idiomas.ini.txt", ec)) return here.string();
  const fs::path installed = (here / YATAI_DATA_FROM_BIN).lexically_normal();
  if (fs::exists(installed / "idiomas.ini.txt", ec)) return installed.string();
  return here.string();
}

}  // namespace app

/*
 * Finds the folder for the user's pictures, writes a PNG there under a name not yet in use, and
 * shortens paths for display. Nothing is kept between calls: the home folder, environment and
 * user-dirs.dirs are looked up afresh.
 */
#include "app/pictures.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "app/runtime.hpp"
#include "engine/atomic_file.hpp"

namespace app {

namespace {

constexpr const char* kKey = "XDG_PICTURES_DIR=";

// The value of one line of user-dirs.dirs: a path in double quotes.
std::string unquoted(std::string v) {
  // A quote left over after the outer pair is removed makes the value empty, which the caller
  // passes over.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v.find('"') == std::string::npos ? v : std::string();
}

}  // namespace

// The first usable line wins; a file that cannot be read counts as empty and leads to the home
// folder.
std::string user_pictures_dir() {
  const std::string home = user_home_dir();
  if (home.empty()) return {};
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path config = xdg && xdg[0] == '/' ? std::filesystem::path(xdg)
                                                            : std::filesystem::path(home) / ".config";
  const eng::FileRead r = eng::read_file_capped((config / "user-dirs.dirs").string(), eng::kMaxSmallFileBytes);
  std::istringstream lines(r.status == eng::ReadStatus::Ok ? r.bytes : std::string());
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(kKey, 0) != 0) continue;
    const std::string v = unquoted(line.substr(std::string(kKey).size()));
    if (v == "$HOME") return home;
    // Cutting 5 characters keeps the slash: "$HOME/Pics" becomes home + "/Pics".
    if (v.rfind("$HOME/", 0) == 0) return home + v.substr(5);
    if (!v.empty() && v[0] == '/') return v;
  }
  return home;
}

SavedPicture save_picture(const eng::Pixmap& p, const std::string& folder, const std::string& stem,
                          const std::string& stamp) {
  SavedPicture out;
  if (folder.empty()) {
    out.why = "there is no home folder";
    return out;
  }
  // Not tested: a folder that could not be made shows up as the write's error.
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  const std::filesystem::path dir(folder);
  bool free = false;
  for (int n = 1; n < 100 && !free; ++n) {
    out.path = (dir / (stem + "-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png")).string();
    struct stat st;
    // lstat does not follow links, so a dangling link also counts as taken.
    free = ::lstat(out.path.c_str(), &st) != 0;  // a name no file (nor link) has
  }
  if (!free) {
    out.why = "every name for it is taken";
    return out;
  }
  const std::string png = eng::encode_png(p);
  if (png.empty()) {
    out.why = "the picture cannot be made";
    return out;
  }
  const eng::WriteResult w = eng::write_file_atomic(out.path, png);
  out.ok = w || w.replaced;
  if (!out.ok) out.why = std::generic_category().message(w.error);
  return out;
}

std::string shown_path(const std::string& path) {
  const std::string home = user_home_dir();
  // The added "/" keeps /home/ana2 from being shortened for the home /home/ana.
  if (!home.empty() && home != "/" && path.rfind(home + "/", 0) == 0) return "~" + path.substr(home.size());
  return path;
}

}  // namespace app

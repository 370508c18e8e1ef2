/*
 * Reads the window's place from a small ini file, adjusts it to the screens at hand, and writes it
 * back. The path function's result feeds both load and save; an empty path makes save return false
 * and keeps load quiet. A loaded place has passed range checks but may lie off every screen, so it
 * needs the fitting step before use. The functions share no state beyond the section name and the
 * limits below.
 */
#include "platform/window/window_place.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/atomic_file.hpp"
#include "engine/ini.hpp"

namespace platform {

namespace {

constexpr const char* kSection = "window";
// With these limits a sum such as x + w stays near a million, far inside an int, so the fitting
// arithmetic cannot overflow on loaded values.
constexpr int kMinSide = 100, kMaxSide = 32768, kMaxCoordinate = 1 << 20;

// The entire value must be a decimal integer within lo..hi: "640" passes, while "640px" stops
// short of the end and "+640" does not parse. A missing key and a bad value give the same empty
// result.
std::optional<int> whole(const eng::IniFile& ini, const char* key, int lo, int hi) {
  const std::optional<std::string> v = ini.get(kSection, key);
  if (!v) return std::nullopt;
  int n = 0;
  const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  if (ec != std::errc() || end != v->data() + v->size() || n < lo || n > hi) return std::nullopt;
  return n;
}

}  // namespace

std::string window_place_path() {
  std::filesystem::path base;
  // A relative XDG_CONFIG_HOME is passed over in favour of HOME, so the file never depends on the
  // working directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    base = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return (base / "yatai-crane" / "window.ini").string();
}

std::optional<WindowPlace> load_window_place(const std::string& path) {
  const eng::FileRead r = eng::read_file_capped(path, eng::kMaxSmallFileBytes);
  if (r.status != eng::ReadStatus::Ok) {
    if (r.status != eng::ReadStatus::Missing && !path.empty()) {
      std::fprintf(stderr, "yatai-crane: %s; it is kept as it is, and the window opens at its default place\n",
                   eng::read_problem(path, r, eng::kMaxSmallFileBytes).c_str());
    }
    return std::nullopt;
  }
  const eng::IniFile ini = eng::IniFile::parse(r.bytes);
  const auto x = whole(ini, "x", -kMaxCoordinate, kMaxCoordinate);
  const auto y = whole(ini, "y", -kMaxCoordinate, kMaxCoordinate);
  const auto w = whole(ini, "w", kMinSide, kMaxSide);
  const auto h = whole(ini, "h", kMinSide, kMaxSide);
  // The four numbers stand or fall together; a missing or bad fullscreen value just means
  // windowed.
  if (!x || !y || !w || !h) return std::nullopt;
  return WindowPlace{*x, *y, *w, *h, whole(ini, "fullscreen", 0, 1).value_or(0) == 1};
}

WindowPlace fit_to_screens(WindowPlace p, const std::vector<ScreenArea>& screens) {
  // At least this much of the window, each way, must show on a screen for it to stay where it is.
  constexpr int kVisible = 64;
  if (screens.empty()) return p;
  const auto overlap = [&p](const ScreenArea& s) {
    const long w = std::max(0, std::min(p.x + p.w, s.x + s.w) - std::max(p.x, s.x));
    const long h = std::max(0, std::min(p.y + p.h, s.y + s.h) - std::max(p.y, s.y));
    // An overlap under 64 either way counts as zero, so a positive area already means enough is
    // showing.
    return w >= kVisible && h >= kVisible ? w * h : 0;
  };
  const auto best = std::max_element(screens.begin(), screens.end(),
                                     [&](const ScreenArea& a, const ScreenArea& b) { return overlap(a) < overlap(b); });
  const bool shows = overlap(*best) > 0;
  const ScreenArea& s = shows ? *best : screens.front();
  // The smaller ratio serves both sides: 1600x800 on a 1200x800 area gives 0.75, hence 1200x600.
  // The cap of 1.0 prevents enlarging.
  const double scale = std::min({1.0, static_cast<double>(s.w) / p.w, static_cast<double>(s.h) / p.h});
  if (scale < 1) {
    p.w = std::max(1, static_cast<int>(p.w * scale));
    p.h = std::max(1, static_cast<int>(p.h * scale));
  }
  if (!shows) {
    p.x = s.x + (s.w - p.w) / 2;
    p.y = s.y + (s.h - p.h) / 2;
  } else {
    // For an 800 wide window on a screen from 0 to 1920, x may run from -736 to 1856, leaving 64
    // showing at either edge.
    p.x = std::clamp(p.x, s.x - p.w + kVisible, s.x + s.w - kVisible);
    p.y = std::clamp(p.y, s.y, s.y + s.h - kVisible);  // the title bar stays reachable
  }
  return p;
}

bool save_window_place(const std::string& path, const WindowPlace& p) {
  if (path.empty()) return false;
  // Only a file of ours is replaced: never a FIFO, a device or someone's large file.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(eng::kMaxSmallFileBytes))) {
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // The ini is built from nothing, so other keys in an existing file are not carried over.
  eng::IniFile ini;
  ini.set(kSection, "x", std::to_string(p.x));
  ini.set(kSection, "y", std::to_string(p.y));
  ini.set(kSection, "w", std::to_string(p.w));
  ini.set(kSection, "h", std::to_string(p.h));
  ini.set(kSection, "fullscreen", p.fullscreen ? "1" : "0");
  return eng::write_file_atomic(path, ini.serialize());
}

}  // namespace platform

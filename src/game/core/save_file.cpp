#include "game/core/save_file.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/atomic_file.hpp"
#include "engine/base64.hpp"

namespace game {

namespace {
std::string g_save_dir;
}

void set_save_dir(const std::string& dir) {
  g_save_dir = dir;
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  eng::remove_stale_temps(save_path());
}

std::string save_path() { return (std::filesystem::path(g_save_dir) / "guardar.ini").string(); }

std::string encode_save_value(double n) {
  if (!(n > 0) || !std::isfinite(n)) n = 0;  // also keeps "-0" out
  char digits[320];
  std::snprintf(digits, sizeof digits, "%.0f", std::round(n));
  return eng::base64_encode(digits);
}

std::optional<double> decode_save_value(std::string_view text) {
  const std::optional<std::string> decimal = eng::base64_decode(text);
  if (!decimal || decimal->empty()) return std::nullopt;
  const char* first = decimal->data();
  const char* last = first + decimal->size();
  double n = 0;
  const auto [end, ec] = std::from_chars(first, last, n, std::chars_format::fixed);
  if (ec != std::errc() || end != last || !std::isfinite(n)) return std::nullopt;
  return n;
}

SaveFile::SaveFile() : ini_(eng::IniFile::load(save_path())) {}

SaveFile::~SaveFile() { close(); }

bool SaveFile::has_section(const std::string& section) const { return ini_.has_section(section); }

bool SaveFile::has_key(const std::string& section, const std::string& key) const {
  return ini_.has_key(section, key);
}

double SaveFile::read(const std::string& section, const std::string& key, double def) const {
  const std::optional<std::string> text = ini_.get(section, key);
  const std::optional<double> n = text ? decode_save_value(*text) : std::nullopt;
  return n.value_or(def);
}

void SaveFile::write(const std::string& section, const std::string& key, double n) {
  ini_.set(section, key, encode_save_value(n));
  dirty_ = true;
}

bool SaveFile::close() {
  if (dirty_ && eng::write_file_atomic(save_path(), ini_.serialize())) dirty_ = false;
  return !dirty_;
}

}  // namespace game

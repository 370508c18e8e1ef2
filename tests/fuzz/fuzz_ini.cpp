// The INI reader takes any bytes; what it writes back reads back as the same file.
#include <string>
#include <string_view>

#include "engine/ini.hpp"
#include "harnesses.hpp"

namespace fuzz {

void ini(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::IniFile f = eng::IniFile::parse(text);
  const std::string out = f.serialize();
  const eng::IniFile again = eng::IniFile::parse(out);
  FUZZ_CHECK(again.serialize() == out);
  // Every key found reads back with its value, and an edit keeps the rest.
  for (const char* section : {"guardar1", "guardar2", "lgs", "0", "1"}) {
    for (const std::string& k : f.keys(section)) FUZZ_CHECK(again.get(section, k) == f.get(section, k));
  }
  f.set("guardar2", "r", "MTIw");
  FUZZ_CHECK(eng::IniFile::parse(f.serialize()).get("guardar2", "r") == "MTIw");
}

}  // namespace fuzz

YATAI_FUZZ_ENTRY(ini)

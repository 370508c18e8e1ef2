#include "game/core/ajustes.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/atomic_file.hpp"
#include "engine/feedback.hpp"
#include "engine/ini.hpp"
#include "engine/printable.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"

namespace game {

namespace {

constexpr const char* kSection = "ajustes";

struct Key {
  const char* name;
  int Ajustes::*field;
  int lowest, highest;
};
constexpr Key kKeys[] = {{"vibrar", &Ajustes::vibrar, 0, 1},
                         {"movimiento", &Ajustes::movimiento, -1, 1},
                         {"marcas", &Ajustes::marcas, 0, 1},
                         {"instalar", &Ajustes::instalar, 0, 1}};

struct Store {
  int folder = -1;      // the save folder (by its count) they were read for
  std::string path;     // the file these settings were read from
  eng::IniFile ini;     // as read, other keys and comments kept
  Ajustes values;
  bool kept = false;    // the file is not ours to write over
  bool warned = false;  // a failure has been said
};
Store& store() {
  static Store s;
  return s;
}

std::string settings_path() {
  return (std::filesystem::path(save_path()).parent_path() / "ajustes.ini").string();
}

// Once a run, and not where the save has already said that this run cannot save.
void say_once(Store& s, const std::string& what) {
  if (s.warned || !save_problem().empty()) return;
  s.warned = true;
  std::fprintf(stderr, "yatai-crane: %s; the settings are kept for this run\n", what.c_str());
}

void write(Store& s) {
  if (s.kept) return;
  const eng::WriteResult w = eng::write_file_atomic(s.path, s.ini.serialize());
  if (!w && !w.replaced)
    say_once(s, "cannot write " + eng::printable(s.path) + " (" + std::generic_category().message(w.error) + ")");
}

void load(Store& s) {
  s = Store{};
  s.folder = save_folder_count();
  s.path = settings_path();
  eng::remove_stale_temps(s.path);
  const eng::FileRead r = eng::read_file_capped(s.path, eng::kMaxSmallFileBytes);
  if (r.status == eng::ReadStatus::Missing) return;
  if (r.status != eng::ReadStatus::Ok) {
    s.kept = true;
    say_once(s, eng::read_problem(s.path, r, eng::kMaxSmallFileBytes) + "; it is kept as it is");
    return;
  }
  s.ini = eng::IniFile::parse(r.bytes);
  bool damaged = !s.ini.intact();
  for (const Key& k : kKeys) {
    const std::optional<std::string> text = s.ini.get(kSection, k.name);
    if (!text) continue;
    int v = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    if (ec == std::errc() && end == text->data() + text->size() && v >= k.lowest && v <= k.highest) {
      s.values.*k.field = v;
    } else {
      s.ini.erase(kSection, k.name);  // reads as its default from now on
      damaged = true;
    }
  }
  if (!damaged) return;
  // The file as it was is kept aside for whoever wants to look; what reads is written back.
  const eng::WriteResult w = eng::write_file_atomic(s.path + ".damaged", r.bytes);
  if (!w && !w.replaced) {
    s.kept = true;
    say_once(s, eng::printable(s.path) + " is damaged and cannot be set aside (" +
                    std::generic_category().message(w.error) + "); it is kept as it is");
    return;
  }
  write(s);
}

}  // namespace

const Ajustes& ajustes() {
  Store& s = store();
  if (s.folder != save_folder_count()) load(s);
  return s.values;
}

void set_ajustes(const Ajustes& a) {
  ajustes();
  Store& s = store();
  s.values = a;
  for (const Key& k : kKeys) s.ini.set(kSection, k.name, std::to_string(a.*k.field));
  write(s);
}

bool reduced_motion() {
  const int m = ajustes().movimiento;
  if (m >= 0) return m == 1;
  return setup.feedback && setup.feedback->reduced_motion();
}

}  // namespace game

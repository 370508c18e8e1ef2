// save_states.hpp -- the numbered saves the crash test writes: save N is a whole player's
// file whose records and totals all follow from N, so that the test knows each one's bytes.
#pragma once
#include <string>

#include "engine/ini.hpp"
#include "game/core/save_file.hpp"

namespace test {

// Writes save `n`'s values, as the results screen and an unlock would.
template <class Save>
void apply_state(Save& f, long n) {
  f.write("guardar2", "r", n * 10);
  f.write("guardar2", "n", n * 400 + 7);
  f.write("guardar2", "pt", n * 3);
  f.write("lgs", "lg0", n % 21);
}

// The number of the save on disk, from its points record.
inline long saved_state() {
  return static_cast<long>(game::SaveFile().read("guardar2", "r", 0) / 10);
}

// Save 0: the file the test starts from (a player who has done the tutorials).
inline std::string first_save() {
  return "[guardar1]\nidioma=MA==\nsonido=MQ==\ntutorial=MA==\ntutorialrecov=MA==\nmusica=MQ==\n\n"
         "[guardar2]\nr=MA==\nn=Nw==\npt=MA==\nct=MA==\npft=MA==\n\n"
         "[lgs]\nlg0=MA==\nlg1=MQ==\n";
}

// The bytes of save `n`.
inline std::string save_text(long n) {
  struct Ini {
    eng::IniFile ini = eng::IniFile::parse(first_save());
    void write(const char* s, const char* k, double v) { ini.set(s, k, game::encode_save_value(v)); }
  } f;
  apply_state(f, n);
  return f.ini.serialize();
}

}  // namespace test

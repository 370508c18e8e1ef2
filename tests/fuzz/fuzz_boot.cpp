// The whole boot on any save: the game starts and plays its first frames, and afterwards the
// save is either repaired (whole, every section there, a damaged one first set aside as it
// was) or, if the run could not use it, untouched.
// The first byte picks the start: bit 0 into play, bit 1 a Spanish system, bit 2 the desktop
// boot; the rest is the save.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/headless.hpp"
#include "engine/atomic_file.hpp"
#include "engine/ini.hpp"
#include "game/core/save_file.hpp"
#include "harnesses.hpp"

namespace fuzz {

namespace {

// A folder of this process's own, in memory where the system has it (saves are synced),
// removed at exit.
const std::string& save_dir() {
  static const std::string* dir = [] {
    const char* shm = "/dev/shm";
    const std::filesystem::path base = ::access(shm, W_OK) == 0 ? shm : std::filesystem::temp_directory_path();
    auto* d = new std::string((base / ("yatai-fuzz-boot-" + std::to_string(::getpid()))).string());
    std::filesystem::create_directories(*d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*dir, ec);
    });
    return d;
  }();
  return *dir;
}

}  // namespace

void boot(const std::uint8_t* data, std::size_t size) {
  const int flags = size > 0 ? data[0] : 0;
  const std::string save(reinterpret_cast<const char*>(data) + (size > 0), size - (size > 0));
  const std::string path = save_dir() + "/guardar.ini", aside = path + ".damaged";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << save;
  std::error_code ec;
  std::filesystem::remove(aside, ec);

  app::Options o;
  o.headless = true;
  o.seed = 1;
  o.save_dir = save_dir();
  o.data_dir = YATAI_BUILD_DIR;
  o.services = false;
  o.start_play = flags & 1;
  o.lang = flags & 2 ? "es" : "en";
  o.desktop_boot = flags & 4;
  o.display_w = 270;  // a small display paints the pictures of the first frames quickly
  o.display_h = 480;
  std::string problem;
  {
    app::Session s(o);
    for (int i = 0; i < 3; ++i) s.frame();
    problem = game::save_problem();
  }
  const std::string after = eng::read_file(path).value_or("");
  if (!problem.empty()) {
    FUZZ_CHECK(after == save);
    return;
  }
  // A damaged save is set aside whole; what the game leaves is whole either way.
  if (const auto damaged = eng::read_file(aside)) FUZZ_CHECK(*damaged == save);
  const eng::IniFile f = eng::IniFile::parse(after);
  FUZZ_CHECK(f.intact());
  for (const char* section : {"guardar1", "guardar2", "lgs"}) FUZZ_CHECK(f.has_section(section));
  FUZZ_CHECK(f.has_key("guardar1", "tutorialrecov"));
}

}  // namespace fuzz

YATAI_FUZZ_ENTRY(boot)

#ifdef YATAI_FUZZ_TARGET
// The art, fonts and sounds are made once a process. Made here, before the fuzzer times its
// inputs, the first input takes no longer than the rest (it took 9 of the 10 s allowed one).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::boot(nullptr, 0);
  return 0;
}
#endif

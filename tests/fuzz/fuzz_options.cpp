// Any command line (the input's NUL bytes split the arguments) is taken or refused with one
// line naming what is wrong.
#include <string>
#include <vector>

#include "engine/printable.hpp"
#include "app/options.hpp"
#include "harnesses.hpp"

namespace fuzz {

void options(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"yatai-crane"};
  std::string arg;
  for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  if (!arg.empty() && args.size() < 64) args.push_back(arg);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::string error;
  const auto o = app::parse_options(static_cast<int>(args.size()), argv.data(), error);
  if (!o) {
    FUZZ_CHECK(one_printable_line(eng::printable(error)));  // as it is printed
    return;
  }
  FUZZ_CHECK(o->frames >= 1);
  FUZZ_CHECK(o->display_w >= 16 && o->display_h >= 16);
}

}  // namespace fuzz

YATAI_FUZZ_ENTRY(options)

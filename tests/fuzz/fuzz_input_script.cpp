// Any input script is read as events in frame order or refused with one line naming it.
#include <string>

#include "engine/printable.hpp"
#include "app/input_script.hpp"
#include "harnesses.hpp"

namespace fuzz {

void input_script(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto events = app::parse_input_script(text, error);
  if (!events) {
    FUZZ_CHECK(one_printable_line(eng::printable(error)));  // as it is printed
    return;
  }
  long last = 0;
  for (const app::ScriptEvent& e : *events) {
    FUZZ_CHECK(e.frame >= 1 && e.frame >= last);
    last = e.frame;
  }
}

}  // namespace fuzz

YATAI_FUZZ_ENTRY(input_script)

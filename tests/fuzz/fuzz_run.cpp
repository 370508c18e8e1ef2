// Any text is read as a session's run, bounded, that writes back as itself, or refused with
// one line saying why.
#include <string>

#include "app/run.hpp"
#include "engine/printable.hpp"
#include "harnesses.hpp"

namespace fuzz {

void run(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto r = app::parse_run(text, error);
  if (!r) {
    FUZZ_CHECK(one_printable_line(eng::printable(error)));  // as it is printed
    return;
  }
  FUZZ_CHECK(r->figures.frames >= 1 && r->figures.frames <= app::kMaxRunFrames);
  long last = 1;
  for (const app::ScriptEvent& e : r->events) {
    FUZZ_CHECK(e.frame >= last && e.frame <= r->figures.frames);
    last = e.frame;
  }
  const std::string written = app::format_run(*r);
  const auto again = app::parse_run(written, error);
  FUZZ_CHECK(again && app::format_run(*again) == written);
}

}  // namespace fuzz

YATAI_FUZZ_ENTRY(run)

// harnesses.hpp -- the fuzz harnesses: each takes one input of bytes, runs it through one of
// the game's readers and aborts if the reader breaks a promise. The fuzzers (libFuzzer) and
// the corpus replay test call the same functions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace fuzz {

using Harness = void (*)(const std::uint8_t* data, std::size_t size);

void ini(const std::uint8_t* data, std::size_t size);           // the INI reader and writer
void base64(const std::uint8_t* data, std::size_t size);        // base64 and the save's values
void language(const std::uint8_t* data, std::size_t size);      // the language table
void boot(const std::uint8_t* data, std::size_t size);          // the whole boot on a save
void input_script(const std::uint8_t* data, std::size_t size);  // the headless input script
void options(const std::uint8_t* data, std::size_t size);       // the command line
void run(const std::uint8_t* data, std::size_t size);           // a session's run
#ifdef YATAI_HAVE_SERVICES
void services_request(const std::uint8_t* data, std::size_t size);  // the server's requests
void services_run(const std::uint8_t* data, std::size_t size);      // the server's checks of a run
#endif

// An error line as printed: one line that cannot drive a terminal (no control bytes).
inline bool one_printable_line(const std::string& s) {
  if (s.empty()) return false;
  for (const unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

struct Target {
  const char* name;  // also the corpus folder's name
  Harness run;
};
inline void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }
inline constexpr Target kTargets[] = {
    {"ini", ini},         {"base64", base64},             {"language", language},
    {"boot", boot},       {"input_script", input_script}, {"options", options},
    {"run", run},
#ifdef YATAI_HAVE_SERVICES
    {"services_request", services_request}, {"services_run", services_run},
#endif
};

}  // namespace fuzz

// Built as a fuzzer, a harness file names its function as the fuzzer's entry point.
#ifdef YATAI_FUZZ_TARGET
#define YATAI_FUZZ_ENTRY(fn)                                                  \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* d, std::size_t n) { \
    fuzz::fn(d, n);                                                           \
    return 0;                                                                 \
  }
#else
#define YATAI_FUZZ_ENTRY(fn)
#endif

// A broken promise: says which and aborts, so that the fuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                          \
  do {                                                                            \
    if (!(cond)) {                                                                \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)

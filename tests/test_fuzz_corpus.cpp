// The fuzzers' kept inputs (tests/fuzz/corpus/NAME/), each run through its harness: every
// build replays them, the sanitizer build too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/harnesses.hpp"

namespace {

namespace fs = std::filesystem;

class FuzzCorpus : public testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzCorpus, EveryKeptInputPassesItsHarness) {
  const fs::path dir = fs::path(YATAI_FUZZ_CORPUS) / GetParam().name;
  std::vector<fs::path> inputs;
  for (const auto& e : fs::directory_iterator(dir)) inputs.push_back(e.path());
  // An empty folder fails here, since the loop below would otherwise pass without running a single
  // input.
  ASSERT_FALSE(inputs.empty()) << dir;
  for (const fs::path& p : inputs) {
    SCOPED_TRACE(p.filename().string());
    std::ifstream in(p, std::ios::binary);
    // Binary mode and stream-buffer iterators keep every byte, zeros, line ends and whitespace
    // included; an empty file gives size 0.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
}

// The target's name is both its corpus folder and its test's suffix, so it must be unique and hold
// only characters googletest accepts.
INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzCorpus, testing::ValuesIn(fuzz::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The headless command line as tools use it: repeatable runs, dumps, screenshots, and one clear
// line with status 2 for bad arguments or input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "temp_dir.hpp"

namespace {

struct Result {
  int status;
  std::string err;
};

Result run(const std::string& args) {
  test::TempDir out;
  const std::string cmd = std::string(YATAI_BIN) + " --headless " + args + " 2>" + out.file("err");
  const int raw = std::system(cmd.c_str());
  std::ifstream in(out.file("err"));
  std::stringstream err;
  err << in.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, err.str()};
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CommandLine, SameSeedSameRunAndTheDumpHasItsBlocks) {
  test::TempDir d;
  const std::string common = " --start play --autoplay --frames 900 --dump-every 300 --save-dir ";
  ASSERT_EQ(run("--seed 5" + common + d.file("a") + " --dump " + d.file("a.jsonl")).status, 0);
  ASSERT_EQ(run("--seed 5" + common + d.file("b") + " --dump " + d.file("b.jsonl")).status, 0);
  ASSERT_EQ(run("--seed 6" + common + d.file("c") + " --dump " + d.file("c.jsonl")).status, 0);
  const std::string a = slurp(d.file("a.jsonl"));
  EXPECT_EQ(a, slurp(d.file("b.jsonl")));
  EXPECT_NE(a, slurp(d.file("c.jsonl")));
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 3);
  for (const char* key : {"\"frame\":300", "\"globals\":{\"anchura\":270", "\"constructor\":{",
                          "\"gancho2\":{", "\"fondo\":{", "\"piezas\":[", "\"logromisc\":[",
                          "\"timers\":["}) {
    EXPECT_NE(a.find(key), std::string::npos) << key;
  }
}

TEST(CommandLine, ScriptedInputAndScreenshots) {
  test::TempDir d;
  std::ofstream(d.file("in.txt")) << "# aim, drop, grab\n70 down\n100 up\n110 touch 150 300 down\n111 touch 150 300 up\n";
  const Result r = run("--start play --frames 120 --input " + d.file("in.txt") + " --save-dir " + d.path +
                       " --screenshot 120:" + d.file("shot.png") + " --dump " + d.file("d.jsonl") +
                       " --dump-kinds sushi");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string png = slurp(d.file("shot.png"));
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const std::string dump = slurp(d.file("d.jsonl"));
  EXPECT_NE(dump.find("\"objects\":{\"sushi\":[{\"x\":"), std::string::npos);
}

TEST(CommandLine, BadArgumentsAndScriptsGiveOneLineAndStatusTwo) {
  test::TempDir d;
  std::ofstream(d.file("bad.txt")) << "10 down\n# fine\n12 jump\n";
  const std::string cases[] = {"--frames zero", "--frames 0", "--display 100", "--lang fr",
                               "--services maybe", "--start menu", "--screenshot 10", "--bogus",
                               "--dump-at 1,x", "--input " + d.file("bad.txt"),
                               "--input " + d.file("missing.txt")};
  for (const std::string& c : cases) {
    const Result r = run(c + " --save-dir " + d.path);
    EXPECT_EQ(r.status, 2) << c;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c << ": " << r.err;
    EXPECT_EQ(r.err.rfind("yatai-crane: ", 0), 0u) << r.err;
  }
  EXPECT_NE(run("--input " + d.file("bad.txt") + " --save-dir " + d.path).err.find("line 3"), std::string::npos);
}

}  // namespace

// The headless command line as tools use it: repeatable runs, dumps, screenshots, and one clear
// line with status 2 for bad arguments or input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sstream>
#include <utility>
#include <vector>

#include "app/replay.hpp"
#include "scenario.hpp"
#include "temp_dir.hpp"

namespace {

// What one run of the program left behind: its exit status, or -1 when it did not exit by itself
// (a signal ended it), and everything it wrote to stderr.
struct Result {
  int status;
  std::string err;
};

// Runs the program through the shell, so `args` is shell text: quotes, spaces and redirections in
// it are interpreted before the program sees them. `--headless` comes first on every call, and
// stderr goes to a file in a folder of its own, read back once the program has ended.
Result run(const std::string& args) {
  test::TempDir out;
  const std::string cmd = std::string(YATAI_BIN) + " --headless " + args + " 2>" + out.file("err");
  // std::system gives a wait status, not the exit code, so it has to be unpacked with the W
  // macros.
  const int raw = std::system(cmd.c_str());
  std::ifstream in(out.file("err"));
  std::stringstream err;
  err << in.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, err.str()};
}

// Reads the file as raw bytes, so PNGs and dumps compare exactly. A file that cannot be opened
// gives an empty string rather than an error.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CommandLine, SameSeedSameRunAndTheDumpHasItsBlocks) {
  test::TempDir d;
  // Ends in `--save-dir ` so that each run appends a folder of its own; a shared one would let the
  // save of one run change the start of the next.
  const std::string common = " --start play --autoplay --frames 900 --dump-every 300 --save-dir ";
  ASSERT_EQ(run("--seed 5" + common + d.file("a") + " --dump " + d.file("a.jsonl")).status, 0);
  ASSERT_EQ(run("--seed 5" + common + d.file("b") + " --dump " + d.file("b.jsonl")).status, 0);
  ASSERT_EQ(run("--seed 6" + common + d.file("c") + " --dump " + d.file("c.jsonl")).status, 0);
  const std::string a = slurp(d.file("a.jsonl"));
  EXPECT_EQ(a, slurp(d.file("b.jsonl")));
  EXPECT_NE(a, slurp(d.file("c.jsonl")));
  // 900 frames dumped every 300 make three dumps, one line each.
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 3);
  for (const char* key : {"\"frame\":300", "\"globals\":{\"anchura\":270", "\"constructor\":{",
                          "\"gancho2\":{", "\"fondo\":{", "\"piezas\":[", "\"logromisc\":[",
                          "\"timers\":["}) {
    EXPECT_NE(a.find(key), std::string::npos) << key;
  }
}

TEST(CommandLine, ScriptedInputAndScreenshots) {
  test::TempDir d;
  // The stream is a temporary: it closes at the end of this statement, so the script is complete
  // on disk before the program reads it.
  std::ofstream(d.file("in.txt")) << "# aim, drop, grab\n70 down\n100 up\n110 touch 150 300 down\n111 touch 150 300 up\n";
  // Frame 120 is the last of the 120 frames, so this also checks that the final frame can still be
  // captured.
  const Result r = run("--start play --frames 120 --input " + d.file("in.txt") + " --save-dir " + d.path +
                       " --screenshot 120:" + d.file("shot.png") + " --dump " + d.file("d.jsonl") +
                       " --dump-kinds sushi");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string png = slurp(d.file("shot.png"));
  // A PNG starts with one non-ASCII byte and then these three letters, hence the offset of 1. With
  // no screenshot written the string is empty and substr throws, which fails the test as well.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  const std::string dump = slurp(d.file("d.jsonl"));
  EXPECT_NE(dump.find("\"objects\":{\"sushi\":[{\"x\":"), std::string::npos);
}

// A player who has done both tutorials, in a fresh save folder.
std::string tutorials_done(const test::TempDir& d, const std::string& name) {
  std::filesystem::create_directories(d.file(name));
  test::save_with_tutorials_done(d.file(name));
  return d.file(name);
}

TEST(CommandLine, ARecordingReplaysTheRunExactly) {
  test::TempDir d;
  const std::string run_args = " --frames 1500 --dump-every 500 --dump-kinds sushi,fantasma";
  // Both runs must start from equal saves, so each gets a fresh folder prepared the same way. The
  // frame count and dump options are in `run_args` and given to both, so that the two dumps cover
  // the same frames.
  ASSERT_EQ(run("--autoplay --start play --display 720x1280 --record " + d.file("rec.txt") + run_args +
                " --save-dir " + tutorials_done(d, "a") + " --dump " + d.file("a.jsonl"))
                .status,
            0);
  const std::string rec = slurp(d.file("rec.txt"));
  // rfind with position 0 can only match at the very start, so this is a prefix test.
  EXPECT_EQ(rec.rfind("# yatai-crane input recording\n# seed ", 0), 0u) << rec.substr(0, 200);
  EXPECT_NE(rec.find("# display 720x1280\n# start play\n"), std::string::npos);
  // At least one press must be in the file: it shows that what autoplay does is recorded as input,
  // which the replay below needs as it runs without `--autoplay`.
  EXPECT_NE(rec.find(" down\n"), std::string::npos);
  // The header gives the seed, display and start; the events give the player.
  const Result r = run("--input " + d.file("rec.txt") + run_args + " --save-dir " +
                       tutorials_done(d, "b") + " --dump " + d.file("b.jsonl"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(d.file("a.jsonl")), slurp(d.file("b.jsonl")));
}

// --runs DIR: a file a session that reached its results screen, each one a run that replays.
TEST(CommandLine, EachFinishedSessionIsWrittenAsARun) {
  test::TempDir d;
  const Result r = run("--autoplay --start play --give-up 300 --frames 5000 --runs " + d.file("runs") +
                       " --save-dir " + tutorials_done(d, "save"));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(d.file("runs"))) files.push_back(e.path().string());
  // A directory is listed in no particular order. The numbers are padded with zeros, so sorting by
  // name puts the first run in front.
  std::sort(files.begin(), files.end());
  // An ASSERT, since `files[0]` is read below.
  ASSERT_GE(files.size(), 2u);
  EXPECT_EQ(std::filesystem::path(files[0]).filename(), "run-0001.txt");
  std::ostringstream out, err;
  // Called inside the test process, not through the command line; what it printed is shown only if
  // it fails.
  EXPECT_EQ(app::verify_files(files, out, err, YATAI_BUILD_DIR), 0) << out.str() << err.str();
  // --watch FILE plays one for the player to watch, its length by default.
  const Result watched = run("--watch " + files[0] + " --screenshot 30:" + d.file("watched.png") +
                             " --save-dir " + d.file("save"));
  EXPECT_EQ(watched.status, 0) << watched.err;
  EXPECT_EQ(slurp(d.file("watched.png")).substr(1, 3), "PNG");
}

TEST(CommandLine, BadArgumentsScriptsAndFilesGiveOneLineAndStatusTwo) {
  test::TempDir d;
  // Name and text of each script; the loop below writes it to a file of that name and passes it as
  // `--input`. They cover an unknown action, numbers too large or not a number, an overlong line,
  // and control bytes that an error message might echo.
  const std::vector<std::pair<std::string, std::string>> scripts = {
      {"bad", "10 down\n# fine\n12 jump\n"},
      {"huge_frame", "1e300 down\n"},
      {"long_frame", "9223372036854775807 down\n"},
      {"huge_key", "10 key 1e300 down\n"},
      {"huge_touch", "10 touch 1e300 5 down\n"},
      {"nan_touch", "10 touch nan 5 down\n"},
      {"pointer", "10 touch 1 5 down 99\n"},
      {"long_line", std::string(5000, '1') + " down\n"},
      {"terminal", "10 touch 1 2 \x1b]0;owned\x07\x1b[2J\r\x9b\xff down\n"},
  };
  // Each entry is shell text placed after `--frames 10`. That is why frame 11 is refused for a
  // screenshot or a dump: it lies past the end of the run. `''` reaches the program as an empty
  // argument, /dev/full opens but fails on writing, and the last seed is 2^64, one more than 64
  // bits hold.
  std::vector<std::string> cases = {"--frames zero", "--frames 0", "--frames 9223372036854775807",
                                    "--display 100", "--lang fr", "--services maybe",
                                    "--start menu", "--screenshot 10", "--bogus", "--dump-at 1,x",
                                    "--seed -1", "--input " + d.file("missing.txt"),
                                    "--input " + d.path, "--data-dir " + d.file("nowhere"),
                                    "--data-dir " + d.path, "--dump /dev/full",
                                    "--screenshot 5:/dev/full", "--record /dev/full",
                                    "--bad\x1b[2Joption", "--dump-at ''", "--dump-at 3,,5",
                                    "--dump-kinds nope,,sushi", "--dump-kinds ''", "--screenshot 11:" + d.file("late.png"),
                                    "--dump-at 4,11 --dump " + d.file("late.jsonl"), "--seed 18446744073709551616",
                                    "--save-dir ''", "--data-dir ''", "--runs /dev/null"};
  for (const auto& [name, text] : scripts) {
    std::ofstream(d.file(name)) << text;
    cases.push_back("--input " + d.file(name));
  }
  // A valid script, so the cases that use it fail only for the way it is used.
  std::ofstream(d.file("keep.txt")) << "10 down\n";
  cases.push_back("--input " + d.file("keep.txt") + " --record " + d.file("keep.txt"));
  // A run to watch that cannot be read or is no run; the run's input is its own.
  for (const std::string& watch : {d.file("missing.txt"), d.path, d.file("keep.txt"), d.file("keep.txt --autoplay")})
    cases.push_back("--watch " + watch);
  for (const std::string& c : cases) {
    const Result r = run("--frames 10 " + c + " --save-dir " + d.file("save"));
    EXPECT_EQ(r.status, 2) << c;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c << ": " << r.err;
    EXPECT_EQ(r.err.rfind("yatai-crane: ", 0), 0u) << r.err;
    // The closing newline is left out of the range, as it would count as a control byte. The cast
    // matters where char is signed: there 0xff would be negative and fail the test against 0x20.
    const bool clean = std::all_of(r.err.begin(), r.err.end() - 1, [](char ch) {
      return static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f;
    });
    EXPECT_TRUE(clean) << c << ": " << r.err;  // no byte can drive the terminal
  }
  EXPECT_NE(run("--input " + d.file("bad")).err.find("line 3"), std::string::npos);
  EXPECT_NE(run("--bogus").err.find("--help"), std::string::npos);
  EXPECT_EQ(slurp(d.file("keep.txt")), "10 down\n");  // a recording never writes over its input
}

// Every output that cannot be written is an error with its reason, stdout too.
TEST(CommandLine, AnOutputThatCannotBeWrittenIsStatusTwoWithItsReason) {
  test::TempDir d;
  // Not started through `run`, which would put `--headless` before `--version` and `--help`. The
  // shell accepts a redirection between arguments, so the `--save-dir` added after it still
  // reaches the program.
  for (const char* args : {"--version >/dev/full", "--help >/dev/full",
                                  "--headless --autoplay --frames 5 >/dev/full", "--headless --frames 5 --record /dev/full"}) {
    const std::string cmd = std::string(YATAI_BIN) + " " + args + " --save-dir " + d.file("save") + " 2>" + d.file("err");
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << args;
    const std::string err = slurp(d.file("err"));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << args << ": " << err;
    EXPECT_NE(err.find("No space left on device"), std::string::npos) << args << ": " << err;
  }
  // 2^64 - 1, the largest seed; the next number up is among the refused arguments above.
  EXPECT_EQ(run("--frames 2 --seed 18446744073709551615 --save-dir " + d.file("save")).status, 0) << "every seed there is";
}

// SIGTERM or SIGINT: the run stops after its frame, finishes its files and its save, and ends
// by that signal.
TEST(CommandLine, ASignalEndsTheRunAfterItsSaveAndItsFiles) {
  for (const int sig : {SIGTERM, SIGINT}) {
    test::TempDir d;
    // `exec` makes the program take the place of the shell, so `pid` is the program itself: the
    // signal reaches it and waitpid reports how it ended. The frame count is far too high for the
    // run to finish by itself first.
    const std::string cmd = std::string("exec ") + YATAI_BIN + " --headless --autoplay --start play --frames 100000000 --save-dir " +
                            d.path + " --record " + d.file("rec.txt") + " 2>" + d.file("err");
    const pid_t pid = ::fork();
    // In the child. If the shell cannot be started, `_exit` leaves at once, without running the
    // test program's own exit handlers a second time.
    if (pid == 0) {
      ::setpgid(0, 0);  // its own group: the signal reaches it alone
      ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Until the game has made its first save (the boot's repair), then a little play.
    for (int i = 0; i < 400 && !std::filesystem::exists(d.file("guardar.ini")); ++i) ::usleep(25000);
    ::usleep(300000);
    ::kill(pid, sig);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    // The process must have died of the signal; an ordinary exit, whatever its code, does not
    // pass.
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == sig) << raw << ": " << slurp(d.file("err"));
    const std::string rec = slurp(d.file("rec.txt"));
    // This line is looked for as the mark of a finished recording, since the run was cut short at
    // a frame nobody chose.
    EXPECT_NE(rec.find("\n# frames "), std::string::npos) << "the recording was closed";
    const std::string save = slurp(d.file("guardar.ini"));
    EXPECT_NE(save.find("[lgs]"), std::string::npos) << save;
    EXPECT_EQ(slurp(d.file("err")), "");
  }
}

// Out of memory: one line, and the save on disk as it was.
TEST(CommandLine, RunningOutOfMemoryIsSaidAndLeavesTheSave) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer alone needs more address space than the limit allows";
#endif
  test::TempDir d;
  const std::string save = "[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n";
  std::ofstream(d.file("guardar.ini")) << save;
  // `ulimit -v` counts in KiB, so 65536 allows 64 MiB of address space. It is set in the shell
  // that `exec` then replaces, so the limit holds for the program and not for the tests.
  const std::string cmd = "ulimit -v 65536; exec " + std::string(YATAI_BIN) + " --headless --autoplay --start play --frames 600 --save-dir " +
                          d.path + " >/dev/null 2>" + d.file("err");
  const int raw = std::system(cmd.c_str());
  // Status 1, apart from the 2 that stands for bad arguments or files.
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
  EXPECT_EQ(slurp(d.file("err")), "yatai-crane: out of memory; the game ends here, its save left as it was\n");
  EXPECT_EQ(slurp(d.file("guardar.ini")), save);
}

TEST(CommandLine, VersionAndHelp) {
  test::TempDir d;
  // Captures stdout, which `run` does not, and starts the program without `--headless`. Each call
  // overwrites the same file, so the text is read back before returning.
  const auto out = [&](const std::string& args) {
    const std::string cmd = std::string(YATAI_BIN) + " " + args + " >" + d.file("out");
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << args;
    return slurp(d.file("out"));
  };
  EXPECT_EQ(out("--version").rfind("yatai-crane ", 0), 0u);
  const std::string help = out("--help");
  // The keys as the README's table gives them: Space is the game button only outside play.
  for (const char* what : {"--headless", "--record", "--runs", "--autoplay", "F11", "Esc", "gamepad",
                           "Down arrow              open the order card", "(Space too,\n",
                           "outside play", "Backspace", "YATAI_SOFTWARE_RENDER", "XDG_DATA_HOME",
                           "relative one is ignored", "SIGTERM"}) {
    EXPECT_NE(help.find(what), std::string::npos) << what;
  }
}

}  // namespace

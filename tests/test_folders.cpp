// Where the save goes, from the command line and the environment: the XDG rules, a folder that
// cannot be made, looked at or entered, no home at all. The game never aborts on a folder: it
// says why in one line and plays on without saving, or, asked for no folder, says so and stops.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/runtime.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;  // exit status, or -1 if it did not exit (an abort)
  std::string err;
};

// Runs a short headless game in `cwd` with the environment changed by `env` (an env(1)
// argument list) and `args`.
Outcome run_game(const std::string& cwd, const std::string& env, const std::string& args) {
  const std::string err = cwd + "/err.txt";
  const std::string cmd = "cd '" + cwd + "' && env " + env + " " + YATAI_BIN + " --headless --frames 3 --data-dir " +
                          YATAI_BUILD_DIR + " " + args + " 2>'" + err + "'";
  const int raw = std::system(cmd.c_str());
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

TEST(SaveFolders, EveryFolderFromTheCommandLineOrTheEnvironmentIsUsedOrRefusedInOneLine) {
  test::TempDir t;
  const std::string T = t.path;
  fs::create_directory_symlink("loop", T + "/loop");  // a folder no one can look into
  fs::create_directories(T + "/home");
  fs::create_directories(T + "/locked");
  ::chmod((T + "/locked").c_str(), 0);
  // The superuser enters any folder: the folder that cannot be entered is tried as nobody.
  const std::string as_user = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string clean = "-u XDG_DATA_HOME -u HOME";
  const struct {
    const char* what;
    std::string env, args;
    int status;
    std::string said;       // in the one line on stderr; empty: nothing said
    std::string save;       // where the save is afterwards; empty: nowhere
  } rows[] = {
      {"an empty --save-dir", clean + " HOME=" + T + "/home", "--save-dir ''", 2, "--save-dir \"\": needs a folder", ""},
      {"--save-dir through a loop of links", clean, "--save-dir " + T + "/loop/save", 0,
       "cannot create the save folder " + std::string(T) + "/loop/save (Too many levels of symbolic links); progress will not be saved", ""},
      {"--save-dir with a name too long", clean, "--save-dir " + T + "/" + std::string(300, 'a'), 0, "(File name too long); progress will not be saved", ""},
      {"HOME inside a loop of links", clean + " HOME=" + T + "/loop", "", 0,
       "cannot create the save folder " + std::string(T) + "/loop/.local/share/yatai-crane", ""},
      {"a relative XDG_DATA_HOME is ignored", clean + " XDG_DATA_HOME=data HOME=" + T + "/home", "", 0, "",
       T + "/home/.local/share/yatai-crane/guardar.ini"},
      {"an absolute XDG_DATA_HOME with no HOME", clean + " XDG_DATA_HOME=" + T + "/xdg", "", 0, "", T + "/xdg/yatai-crane/guardar.ini"},
      {"--save-dir over the environment", clean + " XDG_DATA_HOME=" + T + "/xdg", "--save-dir " + T + "/mine", 0, "", T + "/mine/guardar.ini"},
      {"a folder the user cannot enter", clean + " " + as_user, "--save-dir " + T + "/locked/save", 0,
       "/locked/save (Permission denied); progress will not be saved", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Outcome r = run_game(T, row.env, row.args);
    EXPECT_EQ(r.status, row.status) << r.err;
    const std::string& said = row.said;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), said.empty() ? 0 : 1) << r.err;
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    if (!row.save.empty()) {
      EXPECT_TRUE(fs::is_regular_file(row.save)) << row.save;
    }
  }
  EXPECT_FALSE(fs::exists(T + "/data")) << "nothing is made in the working folder";
  EXPECT_FALSE(fs::exists(T + "/yatai-crane"));
  ::chmod((T + "/locked").c_str(), 0755);
}

// The rules themselves, for what a run cannot try without writing into the real home.
TEST(SaveFolders, TheUsersDataFolderFollowsTheXdgRulesAndTheUserDatabase) {
  const auto keep = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto put = [](const char* name, const std::optional<std::string>& v) {
    v ? ::setenv(name, v->c_str(), 1) : ::unsetenv(name);
  };
  const std::optional<std::string> xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
  const passwd* pw = ::getpwuid(::getuid());
  ASSERT_TRUE(pw);
  const std::string listed = std::string(pw->pw_dir) + "/.local/share/yatai-crane";
  const struct {
    std::optional<std::string> xdg, home;
    std::string dir;
  } rows[] = {
      {"/data", "/home/p", "/data/yatai-crane"},
      {"data", "/home/p", "/home/p/.local/share/yatai-crane"},
      {"", "/home/p", "/home/p/.local/share/yatai-crane"},
      {std::nullopt, "/home/p", "/home/p/.local/share/yatai-crane"},
      {std::nullopt, std::nullopt, listed},
      {std::nullopt, "", listed},
      {"data", "p", listed},
  };
  for (const auto& row : rows) {
    put("XDG_DATA_HOME", row.xdg);
    put("HOME", row.home);
    EXPECT_EQ(app::user_data_dir(), row.dir) << row.xdg.value_or("(unset)") << ", " << row.home.value_or("(unset)");
  }
  put("XDG_DATA_HOME", xdg);
  put("HOME", home);
}

}  // namespace

// options.hpp -- yatai-services' command line: serving (the default), printing a board,
// verifying run files, the help and the version, and the replay worker the server starts.
// Bad arguments are one line of error and exit status 2.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/api.hpp"
#include "services/http_server.hpp"
#include "services/periods.hpp"

namespace svc {

constexpr int kDefaultPort = 8180;

struct Options {
  enum class Command { Serve, Top, Verify, Replay, Help, Version } command = Command::Serve;
  std::string db;  // a postgresql:// URL or an SQLite file's path
  std::string data_dir;  // the game's data for replays (empty: beside the program, or installed)
  // serve
  std::string listen = "127.0.0.1";
  int port = kDefaultPort;
  std::optional<std::string> web;
  std::set<std::string> trusted_proxies;
  std::vector<std::string> cores;  // other builds' yatai-services, to replay their runs
  HttpOptions http;
  ApiSettings limits;
  int token_minutes = 60;
  int tail_ms = 25;
  int replay_workers = 2;
  // top
  std::string board;
  Period period = Period::All;
  std::optional<std::string> start;
  int limit = 10;
  // verify
  std::vector<std::string> files;
};

// The options, or nothing with `error` set. `env_db` is $YATAI_SERVICES_DB, `data_home` the
// user's data folder ($XDG_DATA_HOME or ~/.local/share): the default database lives there.
// `cores` sizes the default pool of replays (half of them, 1 to 16).
std::optional<Options> parse_options(const std::vector<std::string>& args, const std::string& env_db,
                                     const std::string& data_home, int cores, std::string* error);

const char* usage_text();

// A database URL fit for a log line: a PostgreSQL URL without its user and password.
std::string printable_db(const std::string& db);

}  // namespace svc

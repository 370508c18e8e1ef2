/*
 * Turns the argument list into one Options value or one line of error. parse_options sets the
 * defaults that hang on the environment, takes a leading command word, then walks the remaining
 * arguments from left to right. The command has to be known before that walk, because apart from
 * --help, --version and --db a flag is accepted just for certain commands. Numbers go through
 * whole and rate, which refuse a value out of range instead of clamping it. No folder, file or
 * address is opened or looked up here.
 */
#include "services/options.hpp"

#include <algorithm>
#include <charconv>

#include "services/boards.hpp"
#include "services/sql.hpp"

namespace svc {

namespace {

std::optional<double> number(const std::string& s) {
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The parse must end at the end of the string, so "10x" fails, and an empty string fails with an
  // error code of its own.
  if (ec != std::errc() || end != s.data() + s.size() || v < 0 || v > 1e9) return std::nullopt;
  return v;
}

// Both bounds are included. A number too large for an int comes back as an error code, so it is
// refused like any other out of range, and from_chars takes no leading plus sign or space.
std::optional<int> whole(const std::string& s, int min, int max) {
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < min || v > max) return std::nullopt;
  return v;
}

// RATE or RATE/BURST (a second); 0 turns the limit off.
bool rate(const std::string& s, double& r, double& b) {
  // Without a slash this is npos, and substr(0, npos) is the whole string.
  const auto slash = s.find('/');
  const auto rv = number(s.substr(0, slash));
  if (!rv) return false;
  r = *rv;
  if (slash == std::string::npos) {
    // The default burst is four seconds' worth, but at least one request: 100 gives 400, while 0.2
    // would give 0.8 and is raised to 1.
    b = std::max(1.0, r * 4);
    return true;
  }
  const auto bv = number(s.substr(slash + 1));
  // A burst that is written out must be at least 1, so "10/0.5" and "10/" both fail. By then r has
  // already been set; parse_options drops its options on failure, so the half-written pair goes no
  // further.
  if (!bv || *bv < 1) return false;
  b = *bv;
  return true;
}

}  // namespace

// The defaults and ranges in this text are typed by hand: a change to kDefaultPort, to the clamp
// on replay workers or to a range in parse_options needs the same change here.
const char* usage_text() {
  return "usage: yatai-services [OPTION...]            serve the API (and the browser game)\n"
         "       yatai-services top BOARD [--period all|week|day] [--start YYYY-MM-DD] [--limit N] [--db DB]\n"
         "       yatai-services verify [--data-dir DIR] FILE...   replay run files: their figures, or why not\n"
         "       yatai-services replay [--data-dir DIR]   the server's worker: one run on standard input\n"
         "       yatai-services --help | --version\n"
         "\n"
         "Serving:\n"
         "  --port N             the port (default 8180; 0 picks a free one and prints it)\n"
         "  --listen ADDR        the address to listen on (default 127.0.0.1; 0.0.0.0 for a LAN)\n"
         "  --db DB              an SQLite file, or postgresql://USER@HOST/DB (default: $YATAI_SERVICES_DB,\n"
         "                       else yatai-services/services.db in the user's data folder)\n"
         "  --web DIR            serve the browser game's folder (build/web) from the same address\n"
         "  --data-dir DIR       the game's data for replaying runs (idiomas.ini.txt, fonts/; default:\n"
         "                       beside the program, or its installed data folder)\n"
         "  --replay-workers N   runs replayed at once, each in a process of its own (default: half\n"
         "                       the cores, 1 to 16; 0: none here, another process replays)\n"
         "  --core PROGRAM       also replay the runs of PROGRAM's build: an earlier release's\n"
         "                       yatai-services, its game data beside it (may be given more than once)\n"
         "  --trust-proxy ADDR   take the client's address from X-Forwarded-For when the peer is ADDR\n"
         "                       (nginx in front; may be given more than once)\n"
         "  --threads N          request threads, one per open connection (default 256)\n"
         "  --rate-address R[/B] requests a second from one address, burst B (default 100/400; 0: off)\n"
         "  --rate-player R[/B]  requests a second of one player (default 10/40; 0: off)\n"
         "  --rate-signup R[/B]  new accounts and recoveries a second from one address (default 0.2/20)\n"
         "  --token-minutes N    how long an access token lives (default 60)\n"
         "  --access-log         a line per request on stderr (address, method, path, status)\n"
         "\n"
         "Boards: high-score (the game's board_points), experience (board_level), daily (the daily\n"
         "challenge, by day).\n"
         "Stop the server with SIGINT or SIGTERM.\n";
}

std::string printable_db(const std::string& db) {
  if (!sql::is_postgres_url(db)) return db;
  const auto scheme = db.find("://") + 3;
  const auto at = db.find('@', scheme);
  if (at == std::string::npos) return db;
  return db.substr(0, scheme) + "…@" + db.substr(at + 1);
}

// `error` must point to a string; it is written just when parsing fails.
std::optional<Options> parse_options(const std::vector<std::string>& args, const std::string& env_db,
                                     const std::string& data_home, int cores, std::string* error) {
  Options o;
  o.db = env_db.empty() ? data_home + "/yatai-services/services.db" : env_db;
  // hardware_concurrency may answer 0 when the count is unknown, which the clamp turns into 1
  // worker; 12 cores give 6 and 40 give 16.
  o.replay_workers = std::clamp(cores / 2, 1, 16);
  const auto fail = [&](const std::string& why) -> std::optional<Options> {
    *error = why;
    return std::nullopt;
  };
  std::size_t i = 0;
  // A command word counts in first place alone. With anything else there the command stays Serve,
  // so a later "top" ends as an unknown argument.
  if (!args.empty() && args[0] == "top") {
    o.command = Options::Command::Top;
    if (args.size() < 2 || args[1].rfind("--", 0) == 0) return fail("top needs a board: high-score or experience");
    // Refusing an unknown name here is what lets the later lookups of o.board be dereferenced
    // without a test, both below and where the board is printed.
    if (!board_from_name(args[1])) return fail("no board " + args[1] + " (high-score, experience or daily)");
    o.board = args[1];
    // The default period, all time, does not fit the daily board, so it is replaced before the
    // flags are read.
    if (*board_from_name(args[1]) == Board::Daily) o.period = Period::Day;
    i = 2;
  } else if (!args.empty() && (args[0] == "verify" || args[0] == "replay")) {
    o.command = args[0] == "verify" ? Options::Command::Verify : Options::Command::Replay;
    i = 1;
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the value, so that the loop's own ++i then passes it: for "--port 80" at 0 and
    // 1, the loop goes on at 2. `a` still refers to the flag. Nothing is returned when the flag is
    // the last argument.
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    const bool top = o.command == Options::Command::Top;
    const bool serve = o.command == Options::Command::Serve;
    const bool replays = serve || o.command == Options::Command::Verify || o.command == Options::Command::Replay;
    if (a == "--help" || a == "-h") {
      // Returns at once, so arguments after it go unread, while a bad one before it has already
      // failed.
      o.command = Options::Command::Help;
      return o;
    } else if (a == "--version") {
      o.command = Options::Command::Version;
      return o;
    } else if (replays && a == "--data-dir") {
      const auto v = value();
      if (!v || v->empty()) return fail("--data-dir needs a folder");
      o.data_dir = *v;
    } else if (o.command == Options::Command::Verify && a.rfind("--", 0) != 0) {
      // Whatever does not start with two dashes is a run file here; one whose name does can be
      // given as ./--name.
      o.files.push_back(a);
    } else if (a == "--db") {
      const auto v = value();
      if (!v || v->empty()) return fail("--db needs a database");
      o.db = *v;
    } else if (top && a == "--period") {
      const auto v = value();
      const auto p = v ? period_from_name(*v) : std::nullopt;
      if (!p) return fail("--period takes all, week or day");
      // Checked against the board named before the flags, so "top daily --period week" is refused.
      const auto periods = periods_of(*board_from_name(o.board));
      if (std::find(periods.begin(), periods.end(), *p) == periods.end()) return fail("the daily board is read by day");
      o.period = *p;
    } else if (top && a == "--start") {
      const auto v = value();
      if (!v) return fail("--start needs a date");
      // Kept as text, because a --period further on can still change which dates are valid;
      // period_starting judges it once all arguments are read.
      o.start = *v;
    } else if (top && a == "--limit") {
      const auto v = value();
      const auto n = v ? whole(*v, 1, 1000) : std::nullopt;
      if (!n) return fail("--limit takes a number from 1 to 1000");
      o.limit = *n;
    } else if (serve && a == "--port") {
      const auto v = value();
      const auto n = v ? whole(*v, 0, 65535) : std::nullopt;
      if (!n) return fail("--port takes a number from 0 to 65535");
      o.port = *n;
    } else if (serve && a == "--listen") {
      const auto v = value();
      if (!v || v->empty()) return fail("--listen needs an address");
      o.listen = *v;
    } else if (serve && a == "--web") {
      const auto v = value();
      if (!v || v->empty()) return fail("--web needs a folder");
      o.web = *v;
    } else if (serve && a == "--trust-proxy") {
      const auto v = value();
      if (!v || v->empty()) return fail("--trust-proxy needs an address");
      // Repeats add up here and for --core, whereas a repeated flag with a single value keeps the
      // last one.
      o.trusted_proxies.insert(*v);
    } else if (serve && a == "--threads") {
      const auto v = value();
      const auto n = v ? whole(*v, 4, 4096) : std::nullopt;
      if (!n) return fail("--threads takes a number from 4 to 4096");
      o.http.threads = *n;
    } else if (serve && a == "--rate-address") {
      const auto v = value();
      // rate writes straight into the options and sets both figures: a plain "50" makes the burst
      // 200 and does not keep the default burst.
      if (!v || !rate(*v, o.http.address_rate, o.http.address_burst)) return fail("--rate-address takes RATE[/BURST]");
    } else if (serve && a == "--rate-player") {
      const auto v = value();
      if (!v || !rate(*v, o.limits.player_rate, o.limits.player_burst)) return fail("--rate-player takes RATE[/BURST]");
    } else if (serve && a == "--rate-signup") {
      const auto v = value();
      if (!v || !rate(*v, o.limits.signup_rate, o.limits.signup_burst)) return fail("--rate-signup takes RATE[/BURST]");
    } else if (serve && a == "--token-minutes") {
      const auto v = value();
      // The upper bound is one week, 10080 minutes.
      const auto n = v ? whole(*v, 1, 7 * 24 * 60) : std::nullopt;
      if (!n) return fail("--token-minutes takes a number from 1 to 10080");
      o.token_minutes = *n;
    } else if (serve && a == "--access-log") {
      o.http.access_log = true;
    } else if (serve && a == "--core") {
      const auto v = value();
      if (!v || v->empty()) return fail("--core needs a program");
      o.cores.push_back(*v);
    } else if (serve && a == "--replay-workers") {
      const auto v = value();
      // The default stops at 16 workers, but up to 64 can be asked for; 0 makes the server start
      // no verifier.
      const auto n = v ? whole(*v, 0, 64) : std::nullopt;
      if (!n) return fail("--replay-workers takes a number from 0 to 64");
      o.replay_workers = *n;
    } else {
      // A flag that belongs to another command lands here too, such as --port after top. The cut
      // to 64 bytes keeps the error short.
      return fail("unknown argument " + a.substr(0, 64) + " (see --help)");
    }
  }
  // Can be judged only after the loop, since files may follow --data-dir.
  if (o.command == Options::Command::Verify && o.files.empty()) return fail("verify needs run files");
  return o;
}

}  // namespace svc

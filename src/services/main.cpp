// main.cpp -- yatai-services: the game-services server of Yatai Crane, and its commands for
// operators.
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/accounts.hpp"
#include "services/api.hpp"
#include "services/cores.hpp"
#include "services/http_server.hpp"
#include "services/leaderboards.hpp"
#include "services/options.hpp"
#include "services/replay_worker.hpp"
#include "services/run_core.hpp"
#include "services/secrets.hpp"
#include "services/store.hpp"
#include "services/tickets.hpp"
#include "services/verifier.hpp"

namespace {

using namespace svc;

std::string data_home() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return x;
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share";
  return ".";
}

// The SQLite file's folder, made (for this user only) when missing.
bool make_db_folder(const std::string& db) {
  if (sql::is_postgres_url(db)) return true;
  const std::filesystem::path dir = std::filesystem::path(db).parent_path();
  if (dir.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec) ::chmod(dir.c_str(), 0700);
  return std::filesystem::is_directory(dir);
}

int top(const Options& o) {
  if (!sql::is_postgres_url(o.db) && !std::filesystem::exists(o.db)) {
    std::fprintf(stderr, "yatai-services: no database at %s\n", o.db.c_str());
    return 1;
  }
  Store store(o.db, 2);
  Leaderboards boards(store);
  boards.start(0);
  const Board b = *board_from_name(o.board);
  PeriodKey k = period_at(o.period, now_ms());
  if (o.start) {
    const auto s = period_starting(o.period, *o.start);
    if (!s) {
      std::fprintf(stderr, "yatai-services: --start must be a date (a Monday for a week), YYYY-MM-DD\n");
      return 2;
    }
    k = *s;
  }
  const BoardRead r = boards.top(b, k, 0, o.limit, 0);
  std::string period = "all time";
  if (k.period != Period::All) {
    period = std::string(k.period == Period::Week ? "the week from " : "the day ") + day_text(k.start_day) +
             " (next reset " + time_text(k.next_reset()) + ")";
  }
  std::printf("%s, %s: %lld ranked\n", board_name(b), period.c_str(), static_cast<long long>(r.ranked));
  std::printf("%6s  %12s  %-8s  %s\n", "rank", "value", "verified", "name");
  for (const BoardEntry& e : r.entries) {
    std::printf("%6lld  %12lld  %-8s  %s\n", static_cast<long long>(e.entry.rank),
                static_cast<long long>(e.entry.value), !e.entry.verified ? "no" : e.entry.offline ? "offline" : "yes",
                e.name ? e.name->c_str() : ("(player " + std::to_string(e.entry.player) + ")").c_str());
  }
  return 0;
}

std::string data_dir_of(const Options& o) { return o.data_dir.empty() ? default_core_data_dir() : o.data_dir; }

int serve(const Options& o) {
  // Signals are taken by one thread (below); every thread started after this inherits the mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  if (!make_db_folder(o.db)) {
    std::fprintf(stderr, "yatai-services: cannot make the folder of %s\n", o.db.c_str());
    return 1;
  }
  const std::string data_dir = data_dir_of(o);
  // A replay lays the game's text out as the session did (its language table and fonts), though
  // it draws no pixel: the same core on the same data as the game's.
  for (const char* needed : {"idiomas.ini.txt", "fonts"}) {
    if (o.replay_workers > 0 && !std::filesystem::exists(std::filesystem::path(data_dir) / needed)) {
      std::fprintf(stderr, "yatai-services: the game's data is not in %s (no %s): give --data-dir\n",
                   data_dir.c_str(), needed);
      return 1;
    }
  }
  Cores cores(data_dir);
  for (const std::string& program : o.cores) {
    std::string error;
    if (!cores.add(program, error)) {
      std::fprintf(stderr, "yatai-services: %s\n", error.c_str());
      return 1;
    }
  }
  std::optional<StaticFiles> web;
  if (o.web) web.emplace(*o.web);
  Store store(o.db, static_cast<std::size_t>(std::min(o.http.threads, 32)));
  const Tickets tickets(store.server_secret());
  Leaderboards boards(store);
  Accounts accounts(store, static_cast<std::int64_t>(o.token_minutes) * 60'000);
  store.set_after_changes([&] { boards.catch_up(); });
  boards.set_on_removed([&](std::int64_t player) { accounts.forget(player); });
  boards.start(o.tail_ms);
  store.purge_expired(now_ms());

  std::optional<Verifier> verifier;
  if (o.replay_workers > 0) verifier.emplace(store, VerifierOptions{o.replay_workers, &cores, {}});
  const ClientAddress address(o.trusted_proxies);
  Api api(store, accounts, boards, cores, tickets, verifier ? &*verifier : nullptr, address, o.limits);
  HttpServer http(o.http, api, address, web ? &*web : nullptr);
  const int port = http.bind(o.listen, o.port);
  if (port <= 0) {
    std::fprintf(stderr, "yatai-services: cannot listen on %s port %d\n", o.listen.c_str(), o.port);
    return 1;
  }
  // The queue of runs survives a restart: say what is waiting in it.
  std::printf("yatai-services: %lld runs wait to be replayed\n", static_cast<long long>(store.pending_runs()));
  const std::string host = o.listen.find(':') != std::string::npos ? "[" + o.listen + "]" : o.listen;
  std::printf("yatai-services %s: listening on http://%s:%d/ (database %s%s)\n", YATAI_SERVICES_VERSION,
              host.c_str(), port, printable_db(o.db).c_str(), web ? ", serving the browser game" : "");
  std::fflush(stdout);

  std::atomic<bool> done{false};
  std::thread stopper([&] {
    // Old tokens are swept every ten minutes while waiting for the signal to stop.
    const timespec wait{600, 0};
    while (sigtimedwait(&stop_signals, nullptr, &wait) < 0) {
      try {
        store.purge_expired(now_ms());
      } catch (const sql::Error& e) {
        std::fprintf(stderr, "yatai-services: cannot sweep old tokens: %s\n", e.brief().c_str());
      }
    }
    // A signal that comes before the listener runs would be lost: stop until it has stopped.
    while (!done) {
      http.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const bool served = http.run();
  done = true;
  if (!served) {
    // The listener failed on its own: the stopper still waits for a signal, so send it one.
    kill(getpid(), SIGTERM);
  }
  stopper.join();
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const char* env_db = std::getenv("YATAI_SERVICES_DB");
  std::string error;
  const auto o = parse_options(args, env_db ? env_db : "", data_home(),
                               static_cast<int>(std::thread::hardware_concurrency()), &error);
  if (!o) {
    std::fprintf(stderr, "yatai-services: %s\n", error.c_str());
    return 2;
  }
  switch (o->command) {
    case Options::Command::Help: std::fputs(usage_text(), stdout); return 0;
    case Options::Command::Version:
      // The game build is the worker's answer to a server that keeps this program as a core.
      std::printf("yatai-services %s (game build %s)\n", YATAI_SERVICES_VERSION, core_build().c_str());
      return 0;
    default: break;
  }
  if (!init_secrets()) {
    std::fprintf(stderr, "yatai-services: no source of random numbers\n");
    return 1;
  }
  try {
    switch (o->command) {
      case Options::Command::Top: return top(*o);
      case Options::Command::Verify: return verify_files(o->files, std::cout, std::cerr, data_dir_of(*o));
      case Options::Command::Replay: return replay_worker_main(data_dir_of(*o));
      default: return serve(*o);
    }
  } catch (const sql::Error& e) {
    std::fprintf(stderr, "yatai-services: database: %s\n", e.brief().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "yatai-services: %s\n", e.what());
  }
  return 1;
}

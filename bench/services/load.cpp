// yatai-services-load -- the server's load generator: starts yatai-services on a fresh
// database (SQLite by default, or the PostgreSQL database given), seeds a board with many
// players straight into the database, then simulated players sign in, read boards and post
// over loopback, each phase bounded in time. It prints requests a second, p50 and p99 latency
// of each kind of request and the server's memory. That server replays nothing (its runs
// wait); a last phase starts one that does, on a database of its own, and times runs the game
// recorded from their post to their verdict. Loopback only; it stops by itself.
//
//   yatai-services-load [--db URL] [--connections N] [--seconds S] [--players N] [--seed N]
//                       [--read-rate R]   (board reads paced at R a second in all)
//                       [--runs N]        (runs of some 30,000 frames replayed at once; 0: none)
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/periods.hpp"
#include "services/rank_index.hpp"
#include "services/run_core.hpp"
#include "services/schema.hpp"
#include "services/secrets.hpp"
#include "services/sql.hpp"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Config {
  std::string db;
  int connections = 200;
  double seconds = 10;
  int players = 2000;
  int seed = 1'000'000;
  int tokens = 2000;  // seeded players given a token, to ask their rank
  double read_rate = 0;  // board reads a second in all, paced; 0: as fast as they come
  int runs = 16;          // the game's runs posted at once to the replaying server
};

// The server under load, in a process of its own.
struct Server {
  pid_t pid = -1;
  int port = 0;
  double start_s = 0;
  void start(const Config& c, const std::string& db, const char* workers) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) std::abort();
    const auto t0 = Clock::now();
    pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(out[1], 1);
      const std::string threads = std::to_string(c.connections + 56);
      execl(YATAI_SERVICES_BIN, YATAI_SERVICES_BIN, "--port", "0", "--db", db.c_str(), "--threads", threads.c_str(),
            "--rate-address", "0", "--rate-player", "0", "--rate-signup", "0", "--replay-workers", workers, nullptr);
      _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      if (const char* at = std::strstr(line, "127.0.0.1:")) {
        port = std::atoi(at + 10);
        break;
      }
    }
    start_s = std::chrono::duration<double>(Clock::now() - t0).count();
  }
  // Resident memory now and at its peak, in MiB.
  std::pair<double, double> memory() const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string k;
    double rss = 0, hwm = 0;
    while (in >> k) {
      if (k == "VmRSS:") in >> rss;
      if (k == "VmHWM:") in >> hwm;
    }
    return {rss / 1024, hwm / 1024};
  }
  ~Server() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// Latencies of one kind of request, in microseconds.
struct Samples {
  std::mutex m;
  std::vector<double> us;
  std::atomic<long> errors{0};
  void add(std::vector<double>& local) {
    std::lock_guard l(m);
    us.insert(us.end(), local.begin(), local.end());
    local.clear();
  }
  void report(const char* name, double seconds) {
    std::sort(us.begin(), us.end());
    const auto pct = [&](double p) { return us.empty() ? 0 : us[std::min(us.size() - 1, size_t(p * us.size()))] / 1000; };
    std::printf("  %-28s %9.0f /s   p50 %6.2f ms   p99 %6.2f ms   (%zu requests, %ld errors)\n", name,
                us.size() / seconds, pct(0.50), pct(0.99), us.size(), errors.load());
  }
};

// Runs body(client, rng, stop) on `n` connections until each returns or `seconds` pass.
template <class F>
void hammer(int port, int n, double seconds, F body) {
  std::atomic<bool> stop{false};
  std::atomic<int> running{n};
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i) {
    threads.emplace_back([&, i] {
      httplib::Client c("127.0.0.1", port);
      c.set_keep_alive(true);
      c.set_read_timeout(10);
      std::mt19937_64 rng(i * 7919 + 1);
      body(c, rng, stop);
      --running;
    });
  }
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (running > 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  stop = true;
  for (auto& t : threads) t.join();
}

double since_us(Clock::time_point t) { return std::chrono::duration<double, std::micro>(Clock::now() - t).count(); }

// Inserts rows of `width` values (flat in `values`), 500 rows to a statement.
void insert_rows(svc::sql::Connection& db, const std::string& head, std::size_t width, const svc::sql::Params& values) {
  constexpr std::size_t kRows = 500;
  for (std::size_t row = 0; row * width < values.size(); row += kRows) {
    const std::size_t rows = std::min(kRows, values.size() / width - row);
    std::string sql = head;
    svc::sql::Params p(values.begin() + row * width, values.begin() + (row + rows) * width);
    for (std::size_t r = 0; r < rows; ++r) {
      sql += r ? ", (" : " (";
      for (std::size_t k = 0; k < width; ++k) sql += (k ? ", $" : "$") + std::to_string(r * width + k + 1);
      sql += ")";
    }
    db.query(sql, p);
  }
}

// Seeds c.seed players with an all-time high score each, straight into the database, and gives
// the first c.tokens of them a known access token (returned).
std::vector<std::string> seed(const Config& c) {
  auto db = svc::sql::connect(c.db);
  svc::prepare_schema(*db);
  std::mt19937_64 rng(42);
  const std::int64_t now = svc::now_ms();
  svc::sql::Params players, scores, tokens;
  std::vector<std::string> out;
  for (std::int64_t id = 1; id <= c.seed; ++id) {
    players.insert(players.end(), {std::string("seeded"), "r" + std::to_string(id), "Seed " + std::to_string(id), now,
                                   std::int64_t{0}});
    scores.insert(scores.end(), {std::string("high-score"), std::string("all"), id, std::int64_t(rng() % 1'000'000),
                                 now - std::int64_t(rng() % 86'400'000), std::int64_t{1}, std::int64_t{0}});
    if (id <= c.tokens) {
      out.push_back(svc::random_token());
      tokens.insert(tokens.end(), {svc::hash_secret(out.back()), id, now + 3'600'000});
    }
  }
  db->begin(svc::sql::Mode::Write);
  insert_rows(*db, "INSERT INTO players (secret_hash, recovery_hash, name, created_at, seq) VALUES", 5, players);
  insert_rows(*db, "INSERT INTO scores (board, period, player_id, value, posted_at, verified, seq) VALUES", 7, scores);
  insert_rows(*db, "INSERT INTO tokens (hash, player_id, expires_at) VALUES", 3, tokens);
  db->commit();
  return out;
}

// The cost of a rank in the index itself, on a board of c.seed players: p50 and p99 of a lookup.
void rank_in_memory(const Config& c) {
  svc::RankIndex ix;
  std::mt19937_64 rng(7);
  for (std::int64_t id = 1; id <= c.seed; ++id) ix.apply({id, std::int64_t(rng() % 1'000'000), id, true, 1, 0});
  std::vector<double> us;
  for (int i = 0; i < 100'000; ++i) {
    const std::int64_t player = 1 + std::int64_t(rng() % c.seed);
    const auto t = Clock::now();
    const auto e = ix.find(player);
    us.push_back(since_us(t));
    if (!e) std::abort();
  }
  std::sort(us.begin(), us.end());
  std::printf("  rank in the index (%d players)  p50 %.2f us   p99 %.2f us\n", c.seed, us[us.size() / 2],
              us[us.size() * 99 / 100]);
}

// A run of some 2 KB as the game writes one (a session of its own seed, claiming `points`),
// which the server takes to replay: the first server of this program leaves it waiting.
std::string some_run(std::mt19937_64& rng, std::int64_t points) {
  std::string run = "# yatai-crane run 1\n# build " + svc::core_build() + "\n# seed " + std::to_string(rng() >> 12) +
                    "\n# display 1080x1920\n# boot phone\n# services on\n"
                    "# save tutorial=0 tutorialrecov=0 idioma=0 sonido=1 musica=1\n";
  int f = 1;
  for (; run.size() < 2048; f += 1 + int(rng() % 90)) run += std::to_string(f) + (f % 2 ? " down\n" : " up\n");
  run += "# frames " + std::to_string(f) + "\n# points " + std::to_string(points) +
         "\n# pieces 0\n# perfect 0\n# orders 0\n# end\n";
  return svc::base64_encode(run);
}

// Sessions of the game's built-in player, recorded by the headless game: `n` runs of some
// 30,000 frames each.
std::vector<std::string> record_runs(const std::string& dir, int n) {
  std::ofstream(dir + "/guardar.ini") << "[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n";
  const std::string command = std::string(YATAI_BIN) + " --headless --autoplay --start play --give-up 28000 --seed 40" +
                              " --frames " + std::to_string(31'000L * n) + " --save-dir " + dir + " --runs " + dir +
                              "/runs >/dev/null";
  std::vector<std::string> out;
  if (std::system(command.c_str()) != 0) return out;
  for (int i = 1; i <= n; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/runs/run-%04d.txt", i);
    std::ifstream in(dir + name, std::ios::binary);
    std::string run{std::istreambuf_iterator<char>(in), {}};
    if (!run.empty()) out.push_back(std::move(run));
  }
  return out;
}

std::string figure_of(const std::string& run, const std::string& key) {
  const auto at = run.find("\n# " + key + " ");
  return at == std::string::npos ? "0" : run.substr(at + 4 + key.size(), run.find('\n', at + 1) - at - 4 - key.size());
}

// The replaying server: each of the runs posted by a player of its own, all at once, and each
// timed from its post to its verdict.
void verification(const Config& c, const std::string& dir) {
  auto t0 = Clock::now();
  const std::vector<std::string> runs = record_runs(dir, c.runs);
  if (static_cast<int>(runs.size()) < c.runs) {
    std::printf("verification: the game recorded %zu of %d runs\n", runs.size(), c.runs);
    return;
  }
  long frames = 0;
  for (const std::string& r : runs) frames += std::atol(figure_of(r, "frames").c_str());
  std::printf("verification (%d runs of %.0f frames on average, recorded in %.1f s)\n", c.runs,
              double(frames) / c.runs, std::chrono::duration<double>(Clock::now() - t0).count());
  Server server;
  server.start(c, dir + "/verify.db", std::to_string(std::max(1u, std::thread::hardware_concurrency() / 2)).c_str());
  if (server.port <= 0) return;
  httplib::Client cl("127.0.0.1", server.port);
  std::vector<std::string> tokens;
  for (int i = 0; i < c.runs; ++i) {
    auto r = cl.Post("/v1/players", json{{"name", "Verify " + std::to_string(i)}}.dump(), "application/json");
    if (!r || r->status != 201) return;
    tokens.push_back(json::parse(r->body)["token"]);
  }
  // Posts a run and waits for its verdict; the time from the post to it, or -1.
  const auto post_to_verdict = [&](httplib::Client& client, int i) {
    const auto t = Clock::now();
    httplib::Headers h{{"Authorization", "Bearer " + tokens[i]}, {"Idempotency-Key", "verify-run-" + std::to_string(i)}};
    const json body = {{"value", std::atoll(figure_of(runs[i], "points").c_str())}, {"run", svc::base64_encode(runs[i])}};
    auto r = client.Post("/v1/boards/high-score/posts", h, body.dump(), "application/json");
    if (!r || r->status != 202) return -1.0;
    const std::string path = "/v1/me/posts/" + json::parse(r->body)["post"].get<std::string>();
    while (since_us(t) < 60e6) {
      auto s = client.Get(path.c_str(), {{"Authorization", "Bearer " + tokens[i]}});
      const std::string state = s && s->status == 200 ? json::parse(s->body).value("state", "") : "";
      if (state == "verified") return since_us(t);
      if (!state.empty() && state != "pending") return -1.0;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1.0;
  };
  const double alone = post_to_verdict(cl, 0);
  std::printf("  one run alone (%s frames): post to verdict %.0f ms, %.1f us a frame\n",
              figure_of(runs[0], "frames").c_str(), alone / 1000, alone / std::atof(figure_of(runs[0], "frames").c_str()));
  Samples all;
  std::vector<double> us(c.runs, -1);
  std::vector<std::thread> posters;
  t0 = Clock::now();
  for (int i = 1; i < c.runs; ++i) {
    posters.emplace_back([&, i] {
      httplib::Client client("127.0.0.1", server.port);
      us[i] = post_to_verdict(client, i);
    });
  }
  for (auto& t : posters) t.join();
  const double burst_s = std::chrono::duration<double>(Clock::now() - t0).count();
  std::vector<double> done;
  for (int i = 1; i < c.runs; ++i) {
    if (us[i] < 0) ++all.errors;
    else done.push_back(us[i]);
  }
  all.add(done);
  std::printf("  %d runs posted at once, %u replayed at a time: all verified in %.2f s (%.1f runs a second)\n",
              c.runs - 1, std::max(1u, std::thread::hardware_concurrency() / 2), burst_s, (c.runs - 1) / burst_s);
  all.report("post to verdict", burst_s);
}

}  // namespace

int main(int argc, char** argv) {
  Config c;
  const std::string dir = std::filesystem::temp_directory_path() / ("yatai-load-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  struct Cleanup {
    std::string dir;
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup{dir};
  c.db = dir + "/load.db";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--db") c.db = v;
    else if (a == "--connections") c.connections = std::max(1, std::atoi(v.c_str()));
    else if (a == "--seconds") c.seconds = std::clamp(std::atof(v.c_str()), 1.0, 120.0);
    else if (a == "--players") c.players = std::max(10, std::atoi(v.c_str()));
    else if (a == "--seed") c.seed = std::max(c.tokens, std::atoi(v.c_str()));
    else if (a == "--read-rate") c.read_rate = std::max(0.0, std::atof(v.c_str()));
    else if (a == "--runs") c.runs = std::clamp(std::atoi(v.c_str()), 0, 64);
    else {
      std::fprintf(stderr, "usage: yatai-services-load [--db URL] [--connections N] [--seconds S] [--players N] "
                           "[--seed N] [--read-rate R] [--runs N]\n");
      return 2;
    }
  }
  if (!svc::init_secrets()) return 1;
  std::printf("yatai-services-load: %s, %d connections, %.0f s a phase, %d players signing in, %d seeded\n",
              svc::sql::is_postgres_url(c.db) ? "PostgreSQL" : "SQLite", c.connections, c.seconds, c.players, c.seed);
  auto t0 = Clock::now();
  const std::vector<std::string> seeded = seed(c);
  std::printf("  seeded in %.1f s\n", std::chrono::duration<double>(Clock::now() - t0).count());
  rank_in_memory(c);

  Server server;
  server.start(c, c.db, "0");
  if (server.port <= 0) return 1;
  std::printf("  server up in %.2f s with the seeded board loaded; memory %.0f MiB\n", server.start_s,
              server.memory().first);

  const auto memory = [&](const char* when) {
    const auto [rss, peak] = server.memory();
    std::printf("  server memory %s: %.0f MiB (peak %.0f MiB)\n", when, rss, peak);
  };
  const auto bearer = [](const std::string& t) { return httplib::Headers{{"Authorization", "Bearer " + t}}; };

  // Sign-in: each simulated player makes an account and posts a run (pending) that reaches far.
  std::vector<std::string> tokens(c.players);
  Samples signup;
  std::atomic<int> next{0};
  t0 = Clock::now();
  hammer(server.port, std::min(c.connections, c.players), 120, [&](httplib::Client& cl, auto& rng, auto& stop) {
    std::vector<double> local;
    for (int i; !stop && (i = next++) < c.players;) {
      const auto t = Clock::now();
      auto r = cl.Post("/v1/players", json{{"name", "Load " + std::to_string(i)}}.dump(), "application/json");
      local.push_back(since_us(t));
      if (!r || r->status != 201) {
        ++signup.errors;
        continue;
      }
      tokens[i] = json::parse(r->body)["token"];
      auto h = bearer(tokens[i]);
      h.emplace("Idempotency-Key", "load-run-first");
      cl.Post("/v1/boards/high-score/posts", h, json{{"value", 500'000}, {"run", some_run(rng, 500'000)}}.dump(),
              "application/json");
    }
    signup.add(local);
  });
  const double signup_s = std::chrono::duration<double>(Clock::now() - t0).count();
  std::printf("sign-in (a new account, then a first run posted)\n");
  signup.report("new account", signup_s);
  memory("after sign-in");

  // Reads: the top 10 of a board, and a seeded player's entries around them on the big board.
  Samples top, around;
  hammer(server.port, c.connections, c.seconds, [&](httplib::Client& cl, auto& rng, auto& stop) {
    std::vector<double> lt, la;
    static const char* kTops[] = {"/v1/boards/high-score?limit=10", "/v1/boards/high-score?period=week&limit=10",
                                  "/v1/boards/experience?period=day&limit=10", "/v1/boards/experience?limit=10"};
    // Paced, each connection's requests are due at fixed times, and a late one counts from when
    // it was due (a slow server cannot hide its queue).
    const auto interval = std::chrono::duration<double>(c.read_rate > 0 ? c.connections / c.read_rate : 0);
    auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(interval * double(rng() % 1000) / 1000.0);
    while (!stop) {
      const bool near = rng() % 2;
      if (c.read_rate > 0) {
        std::this_thread::sleep_until(due);
      } else {
        due = Clock::now();
      }
      const auto t = due;
      due += std::chrono::duration_cast<Clock::duration>(interval);
      auto r = near ? cl.Get("/v1/boards/high-score/around-me?k=5", bearer(seeded[rng() % seeded.size()]))
                    : cl.Get(kTops[rng() % 4]);
      (near ? la : lt).push_back(since_us(t));
      if (!r || r->status != 200) ++(near ? around : top).errors;
    }
    top.add(lt);
    around.add(la);
  });
  if (c.read_rate > 0) {
    std::printf("board reads, paced at %.0f a second\n", c.read_rate);
  } else {
    std::printf("board reads, as fast as they come\n");
  }
  const std::size_t reads = top.us.size() + around.us.size();
  top.report("top 10", c.seconds);
  around.report("around me (k=5), big board", c.seconds);
  std::printf("  %-28s %9.0f /s\n", "all reads", reads / c.seconds);
  memory("after the reads");

  // Posts: each player posts levels within its reach and runs of some 2 KB, each with its key.
  Samples levels, runs;
  std::atomic<long> key{0};
  hammer(server.port, c.connections, c.seconds, [&](httplib::Client& cl, auto& rng, auto& stop) {
    std::vector<double> ll, lr;
    while (!stop) {
      const long k = key++;
      const std::string& token = tokens[k % c.players];
      if (token.empty()) continue;
      auto h = bearer(token);
      h.emplace("Idempotency-Key", "load-post-" + std::to_string(k));
      const bool level = k % 2 == 0;
      const auto t = Clock::now();
      auto r = level ? cl.Post("/v1/boards/experience/posts", h, json{{"value", 1 + k / c.players % 2000}}.dump(),
                               "application/json")
                     : cl.Post("/v1/boards/high-score/posts", h, [&] {
                         const std::int64_t points = 1 + std::int64_t(rng() % 5000);
                         return json{{"value", points}, {"run", some_run(rng, points)}}.dump();
                       }(), "application/json");
      (level ? ll : lr).push_back(since_us(t));
      if (!r || (r->status != 201 && r->status != 202)) ++(level ? levels : runs).errors;
    }
    levels.add(ll);
    runs.add(lr);
  });
  std::printf("posts (each on disk when answered)\n");
  const std::size_t posts = levels.us.size() + runs.us.size();
  levels.report("level post", c.seconds);
  runs.report("run post (2 KB run)", c.seconds);
  std::printf("  %-28s %9.0f /s\n", "all posts", posts / c.seconds);
  memory("at the end");
  if (c.runs > 1) verification(c, dir);
  return 0;
}

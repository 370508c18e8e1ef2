// server_process.hpp -- the real yatai-services binary started for a test on a free port, on a
// fresh database: an SQLite file in a temporary folder, or, when YATAI_TEST_PG names a
// PostgreSQL server (a role that may create databases), a new database there, dropped after.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "temp_dir.hpp"

namespace test {

using nlohmann::json;

inline std::string pg_admin_url() {
  const char* u = std::getenv("YATAI_TEST_PG");
  return u ? u : "";
}

// A database for one test, gone at the end of it.
class FreshDatabase {
 public:
  FreshDatabase() {
    const std::string admin = pg_admin_url();
    if (admin.empty()) {
      url_ = dir_.file("services.db");
      return;
    }
    name_ = "yatai_test_" + std::to_string(::getpid()) + "_" + std::to_string(std::random_device{}() % 1000000000);
    pqxx::connection c(admin);
    pqxx::nontransaction t(c);
    t.exec("CREATE DATABASE " + name_);
    const auto slash = admin.rfind('/');
    url_ = admin.substr(0, slash + 1) + name_;
  }
  ~FreshDatabase() {
    if (name_.empty()) return;
    try {
      pqxx::connection c(pg_admin_url());
      pqxx::nontransaction t(c);
      t.exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
    }
  }
  const std::string& url() const { return url_; }
  bool postgres() const { return !name_.empty(); }

 private:
  TempDir dir_;
  std::string name_, url_;
};

// One server process. Its standard output's first line says where it listens.
class ServerProcess {
 public:
  ServerProcess(const std::string& db, std::vector<std::string> extra = {}) { start(db, std::move(extra)); }
  ~ServerProcess() { stop(); }

  void start(const std::string& db, std::vector<std::string> extra) {
    std::vector<std::string> args = {YATAI_SERVICES_BIN, "--port", "0", "--db", db};
    args.insert(args.end(), extra.begin(), extra.end());
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
      dup2(out[1], 1);
      const int err = open(log_.file("stderr").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      dup2(err, 2);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    FILE* f = fdopen(out[0], "r");
    char line[512] = {};
    port_ = 0;
    banner_.clear();
    while (std::fgets(line, sizeof line, f)) {
      const char* at = std::strstr(line, "listening on http://127.0.0.1:");
      if (at) {
        port_ = std::atoi(at + std::strlen("listening on http://127.0.0.1:"));
        break;
      }
      banner_.push_back(line);
    }
    // The rest of its output is read and dropped, so that it never blocks on a full pipe.
    reader_ = std::thread([f] {
      char buf[512];
      while (std::fgets(buf, sizeof buf, f)) {
      }
      std::fclose(f);
    });
  }

  int port() const { return port_; }
  // What it wrote on its standard error, every run of it.
  std::string log() const {
    std::ifstream in(log_.file("stderr"));
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // What it printed before it listened.
  const std::vector<std::string>& banner() const { return banner_; }
  pid_t pid() const { return pid_; }

  // SIGKILL: no chance to finish anything.
  void kill_hard() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    reap();
  }
  // SIGTERM, and the exit status.
  int stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    return reap();
  }

 private:
  int reap() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (reader_.joinable()) reader_.join();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  pid_t pid_ = -1;
  int port_ = 0;
  TempDir log_;
  std::vector<std::string> banner_;
  std::thread reader_;
};

struct Reply {
  int status = 0;
  json body;
  httplib::Headers headers;
  std::string header(const std::string& k) const {
    const auto it = headers.find(k);
    return it == headers.end() ? "" : it->second;
  }
};

// A player as the tests hold one.
struct Player {
  std::string id, secret, recovery_code, token;
};

// A client of one server.
class Api {
 public:
  explicit Api(int port) : client_("127.0.0.1", port) {
    client_.set_read_timeout(20);
    client_.set_keep_alive(true);
  }

  Reply call(const std::string& method, const std::string& path, const std::string& token = "",
             const std::optional<json>& body = std::nullopt, const std::string& idem = "",
             httplib::Headers extra = {}) {
    return raw(method, path, token, body ? body->dump() : "", idem, std::move(extra));
  }

  Reply raw(const std::string& method, const std::string& path, const std::string& token, const std::string& body,
            const std::string& idem = "", httplib::Headers h = {}) {
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    if (!idem.empty()) h.emplace("Idempotency-Key", idem);
    const auto send = [&]() -> httplib::Result {
      if (method == "POST") return client_.Post(path.c_str(), h, body, "application/json");
      if (method == "PUT") return client_.Put(path.c_str(), h, body, "application/json");
      if (method == "DELETE") return client_.Delete(path.c_str(), h);
      return client_.Get(path.c_str(), h);
    };
    const httplib::Result r = send();
    Reply out;
    if (!r) return out;  // status 0: no answer
    out.status = r->status;
    out.headers = r->headers;
    out.body = json::parse(r->body, nullptr, false);
    return out;
  }

  Player signup(const std::optional<std::string>& name = std::nullopt) {
    const Reply r = call("POST", "/v1/players", "", name ? json{{"name", *name}} : json::object());
    if (r.status != 201) return {};
    return {r.body["player"], r.body["secret"], r.body["recovery_code"], r.body["token"]};
  }

  httplib::Client& client() { return client_; }

 private:
  httplib::Client client_;
};


// Limits that tests of other things never reach.
inline std::vector<std::string> open_limits() {
  return {"--rate-address", "0", "--rate-player", "0", "--rate-signup", "0"};
}

}  // namespace test

// More than one machine: two server processes on one PostgreSQL database behind the shipped
// nginx configuration (run from a temporary prefix, in the foreground). A post through one
// process is ranked by the other, and the game's files and the API both come through nginx
// over TLS. Runs only where YATAI_TEST_PG names a PostgreSQL server.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <iterator>

#include "runs.hpp"
#include "server_process.hpp"
#include "services/secrets.hpp"
#include "services/sql.hpp"

namespace {

using test::json;
using test::Player;
using test::Reply;

int free_port() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

void replace(std::string& s, const std::string& from, const std::string& to) {
  const auto at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  s.replace(at, from.size(), to);
}

// nginx in the foreground with the shipped configuration, its addresses and paths made local.
class Nginx {
 public:
  // Fatal failures stop the test (use with ASSERT_NO_FATAL_FAILURE).
  void start(int a, int b, const std::string& web) {
    http_ = free_port();
    https_ = free_port();
    const std::string p = prefix_.path;
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost -keyout " + p +
                           "/key.pem -out " + p + "/cert.pem >/dev/null 2>&1")
                              .c_str()),
              0);
    std::string conf = read_file(std::string(YATAI_SOURCE_DIR) + "/deploy/nginx/yatai-services.conf");
    replace(conf, "server 127.0.0.1:8181;", "server 127.0.0.1:" + std::to_string(a) + ";");
    replace(conf, "server 127.0.0.1:8182;", "server 127.0.0.1:" + std::to_string(b) + ";");
    replace(conf, "listen 80;", "listen 127.0.0.1:" + std::to_string(http_) + ";");
    replace(conf, "listen [::]:80;", "");
    replace(conf, "listen 443 ssl http2;", "listen 127.0.0.1:" + std::to_string(https_) + " ssl http2;");
    replace(conf, "listen [::]:443 ssl http2;", "");
    replace(conf, "/etc/letsencrypt/live/yatai.example.org/fullchain.pem", p + "/cert.pem");
    replace(conf, "/etc/letsencrypt/live/yatai.example.org/privkey.pem", p + "/key.pem");
    replace(conf, "root /srv/yatai-crane/web;", "root " + web + ";");
    std::ofstream(p + "/yatai-services.conf") << conf;
    std::ofstream(p + "/nginx.conf")
        << (::geteuid() == 0 ? "user root;\n" : "") << "daemon off;\nworker_processes 2;\npid " << p
        << "/nginx.pid;\nerror_log " << p << "/error.log warn;\nevents { worker_connections 512; }\nhttp {\n"
        << "  include /etc/nginx/mime.types;\n  access_log off;\n"
        << "  client_body_temp_path " << p << "/body;\n  proxy_temp_path " << p << "/proxy;\n"
        << "  fastcgi_temp_path " << p << "/fastcgi;\n  uwsgi_temp_path " << p << "/uwsgi;\n"
        << "  scgi_temp_path " << p << "/scgi;\n  include " << p << "/yatai-services.conf;\n}\n";
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      execlp("nginx", "nginx", "-p", p.c_str(), "-c", (p + "/nginx.conf").c_str(), nullptr);
      _exit(127);
    }
    for (int i = 0; i < 100 && !up(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~Nginx() {
    if (pid_ > 0) {
      ::kill(pid_, SIGQUIT);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool up() {
    httplib::Client c("127.0.0.1", http_);
    return static_cast<bool>(c.Get("/"));
  }
  std::string log() const { return read_file(prefix_.file("error.log")); }
  std::unique_ptr<httplib::SSLClient> client() const {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", https_);
    c->enable_server_certificate_verification(false);  // the test's own certificate
    c->set_read_timeout(20);
    return c;
  }
  int http_port() const { return http_; }

 private:
  test::TempDir prefix_;
  int http_ = 0, https_ = 0;
  pid_t pid_ = -1;
};

// Waits for a condition that another process makes true within its tail interval.
template <class F>
bool eventually(F f) {
  for (int i = 0; i < 100; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return false;
}

TEST(TwoProcesses, APostThroughOneIsRankedByTheOtherAndBothServeThroughNginx) {
  if (test::pg_admin_url().empty()) GTEST_SKIP() << "YATAI_TEST_PG is not set: no PostgreSQL to share";
  if (std::system("command -v nginx >/dev/null 2>&1") != 0) GTEST_SKIP() << "nginx is not installed";
  test::FreshDatabase db;
  test::TempDir web;
  std::ofstream(web.file("index.html")) << "<!doctype html>the game";
  std::ofstream(web.file("index.html.gz")) << "gz";
  std::vector<std::string> args = {"--trust-proxy", "127.0.0.1", "--rate-signup", "0", "--rate-player", "0"};
  test::ServerProcess a(db.url(), args), b(db.url(), args);
  ASSERT_GT(a.port(), 0);
  ASSERT_GT(b.port(), 0);
  test::Api via_a(a.port()), via_b(b.port());

  // Straight to each process: made and posted through A, renamed through B, read through both.
  const Player p = via_a.signup("Two");
  const auto run_of = [](std::uint64_t seed) {
    const std::string run = test::recorded_run(seed);
    return json{{"value", test::points_of(run)}, {"run", svc::base64_encode(run)}};
  };
  const Reply posted = via_a.call("POST", "/v1/boards/high-score/posts", p.token, run_of(1001), "two-run-01");
  ASSERT_EQ(posted.status, 202);
  // Replayed by either process, ranked by both.
  EXPECT_TRUE(eventually([&] {
    Reply r = via_b.call("GET", "/v1/boards/high-score/around-me?k=0", p.token);
    return r.status == 200 && r.body["me"].is_object() && r.body["me"]["rank"] == 1;
  }));
  // Levels within the reach of verified points, given straight in the database.
  const auto grant = [&](const std::string& player) {
    svc::sql::connect(db.url())->query("UPDATE players SET verified_points = 400 WHERE id = $1", {std::stoll(player)});
  };
  grant(p.id);
  ASSERT_EQ(via_a.call("POST", "/v1/boards/experience/posts", p.token, json{{"value", 9}}, "two-lvl-01").status, 201);
  EXPECT_TRUE(eventually([&] {
    Reply r = via_b.call("GET", "/v1/boards/experience/around-me?k=0", p.token);
    return r.status == 200 && r.body["me"].is_object() && r.body["me"]["rank"] == 1 && r.body["ranked"] == 1;
  }));
  ASSERT_EQ(via_b.call("PUT", "/v1/me/name", p.token, json{{"name", "Renamed"}}).status, 200);
  EXPECT_TRUE(eventually([&] {
    Reply r = via_a.call("GET", "/v1/boards/experience?period=day");
    return r.body["entries"].size() == 1 && r.body["entries"][0]["name"] == "Renamed";
  }));
  // The same key through the other process is the same post.
  EXPECT_EQ(via_b.call("POST", "/v1/boards/experience/posts", p.token, json{{"value", 9}}, "two-lvl-01").status, 200);

  Nginx nginx;
  ASSERT_NO_FATAL_FAILURE(nginx.start(a.port(), b.port(), web.path));
  ASSERT_TRUE(nginx.up()) << nginx.log();
  auto client = nginx.client();
  httplib::SSLClient& tls = *client;
  // Players through nginx land on either process; each sees every post.
  std::vector<std::string> tokens;
  for (int i = 0; i < 4; ++i) {
    auto r = tls.Post("/v1/players", json{{"name", "N" + std::to_string(i)}}.dump(), "application/json");
    ASSERT_TRUE(r) << nginx.log();
    ASSERT_EQ(r->status, 201) << r->body;
    const std::string token = json::parse(r->body)["token"];
    tokens.push_back(token);
    grant(json::parse(r->body)["player"]);
    const httplib::Headers h = {{"Authorization", "Bearer " + token}, {"Idempotency-Key", "via-nginx-" + std::to_string(i)}};
    r = tls.Post("/v1/boards/high-score/posts", h, run_of(1002 + static_cast<std::uint64_t>(i)).dump(), "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 202);
    const httplib::Headers lh = {{"Authorization", "Bearer " + token}, {"Idempotency-Key", "via-nginx-lvl-" + std::to_string(i)}};
    r = tls.Post("/v1/boards/experience/posts", lh, json{{"value", 1 + i}}.dump(), "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 201);
  }
  EXPECT_TRUE(eventually([&] {
    const auto r = tls.Get("/v1/boards/experience", {{"Authorization", "Bearer " + tokens[0]}});
    if (!r || r->status != 200) return false;
    const json j = json::parse(r->body);
    return j["ranked"] == 5 && j["me"].is_object() && j["me"]["rank"] == 5;
  }));
  // The game's files come from nginx's root, the compressed sibling to whoever takes it.
  tls.set_decompress(false);
  auto page = tls.Get("/", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(page->get_header_value("Cache-Control"), "no-cache");
  EXPECT_EQ(tls.Get("/index.html")->body, "<!doctype html>the game");
  // Plain HTTP is sent to HTTPS.
  httplib::Client plain("127.0.0.1", nginx.http_port());
  EXPECT_EQ(plain.Get("/v1/health")->status, 301);
}

}  // namespace

// api_fixture.hpp -- a test with a real server on a fresh database and a client of it.
#pragma once
#include <gtest/gtest.h>

#include "runs.hpp"
#include "server_process.hpp"
#include "services/secrets.hpp"
#include "services/sql.hpp"
#include "services/tickets.hpp"

namespace test {

class ServerTest : public testing::Test {
 protected:
  // The server's command line beyond its port and database.
  virtual std::vector<std::string> server_args() { return open_limits(); }
  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(db_.url(), server_args());
    ASSERT_GT(server_->port(), 0) << "the server did not start";
    api_ = std::make_unique<Api>(server_->port());
  }
  void restart() {
    api_.reset();  // its open connection would hold the server's shutdown
    server_.reset();
    server_ = std::make_unique<ServerProcess>(db_.url(), server_args());
    ASSERT_GT(server_->port(), 0);
    api_ = std::make_unique<Api>(server_->port());
  }
  Api& api() { return *api_; }

  // A level posted with its own key.
  Reply post(const Player& p, const std::string& board, std::int64_t value, const std::string& key) {
    return api().call("POST", "/v1/boards/" + board + "/posts", p.token, json{{"value", value}}, key);
  }
  // A run posted with the points it claims.
  Reply post_run(const Player& p, const std::string& run, const std::string& key,
                 const std::string& board = "high-score") {
    return api().call("POST", "/v1/boards/" + board + "/posts", p.token,
                      json{{"value", points_of(run)}, {"run", svc::base64_encode(run)}}, key);
  }
  // The post once it is decided (verified or refused), or as it stands after a minute.
  json decided(const Player& p, const json& posted) {
    json r;
    for (int i = 0; i < 600; ++i) {
      r = api().call("GET", "/v1/me/posts/" + posted.value("post", std::string()), p.token).body;
      if (r.value("state", "") != "pending") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return r;
  }
  // Verified points for a player, straight into the database (the reach of their levels).
  void grant_points(const Player& p, std::int64_t points) {
    svc::sql::connect(db_.url())->query("UPDATE players SET verified_points = verified_points + $1 WHERE id = $2",
                                        {points, std::stoll(p.id)});
  }
  // The server's tickets, made with its secret: a test issues the ticket of a run it recorded.
  svc::Tickets tickets() {
    const auto rows = svc::sql::connect(db_.url())->query("SELECT value FROM meta WHERE key = 'secret'");
    return svc::Tickets(svc::sql::as_text(rows.at(0).at(0)));
  }

  FreshDatabase db_;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<Api> api_;
};

}  // namespace test

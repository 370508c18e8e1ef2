// api_fixture.hpp -- a test with a real server on a fresh database and a client of it.
#pragma once
#include <gtest/gtest.h>

#include "server_process.hpp"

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

  // A post to a board with its own key.
  Reply post(const Player& p, const std::string& board, std::int64_t value, const std::string& key) {
    json body = {{"value", value}};
    if (board == "high-score") body["run"] = some_run();
    return api().call("POST", "/v1/boards/" + board + "/posts", p.token, body, key);
  }

  FreshDatabase db_;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<Api> api_;
};

}  // namespace test

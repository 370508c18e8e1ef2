// http_transport.hpp -- the desktop's and the headless runner's way to the server: two worker
// threads, each with a kept-alive HTTP client (cpp-httplib), take the requests in turn, so
// that a slow answer to one never holds up the game or the other.
#pragma once
#include <memory>

#include "platform/services/server_address.hpp"
#include "platform/services/transport.hpp"

namespace eng {

class HttpTransport final : public Transport {
 public:
  explicit HttpTransport(const ServerAddress& address);
  // Cuts off the requests in flight and lets the workers go: never waits for a server.
  ~HttpTransport() override;
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  void send(std::uint64_t id, HttpRequest request) override;
  std::vector<std::pair<std::uint64_t, HttpAnswer>> answers() override;

  struct Shared;  // what the workers share with the game thread, and keep until they end

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace eng

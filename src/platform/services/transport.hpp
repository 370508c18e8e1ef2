// transport.hpp -- how the game-services client reaches its server: a request is handed over
// at once and answered later, never on the game's frame (a worker thread with an HTTP client
// on the desktop, the page's fetch in the browser). The client's rules are written once, over
// this; each platform writes only the sending.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct HttpRequest {
  std::string method;  // GET, POST, PUT or DELETE
  std::string path;    // from the server's address on: "/v1/me"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;    // JSON, or empty
};

struct HttpAnswer {
  int status = 0;       // 0: no answer (no connection, timed out, cut off, too large)
  std::string body;     // at most kMaxAnswerBytes
  int retry_after = 0;  // seconds asked by a 429 or 503, 0 when not given
};

class Transport {
 public:
  // An answer past this is no answer: a server that sends more is broken.
  static constexpr std::size_t kMaxAnswerBytes = 256 * 1024;
  // Seconds a request may take, from the connection to the last byte of its answer.
  static constexpr int kTimeoutSeconds = 10;

  virtual ~Transport() = default;
  // Sends the request; its answer comes out of answers() later under the same id. Requests
  // in flight at once are few (the client sends one write and one read at a time).
  virtual void send(std::uint64_t id, HttpRequest request) = 0;
  // The answers that came since the last call, in the order they came.
  virtual std::vector<std::pair<std::uint64_t, HttpAnswer>> answers() = 0;
};

struct ServerAddress;
// The platform's transport to `server`: HttpTransport natively, the page's fetch in the
// browser.
std::unique_ptr<Transport> make_transport(const ServerAddress& server);

}  // namespace eng

// http_server.hpp -- the HTTP side of yatai-services: a pool of request threads sized for
// many keep-alive connections, body caps checked before a body is read, a rate limit per
// address, short JSON errors for everything that goes wrong (never internals), an optional
// access log without secrets, and the browser game's files beside the API.
#pragma once
#include <memory>
#include <string>

#include "services/client_address.hpp"
#include "services/rate_limiter.hpp"
#include "services/static_files.hpp"

namespace svc {

class Api;

struct HttpOptions {
  int threads = 256;           // request threads; each keep-alive connection holds one
  int keep_alive_s = 5;        // how long an idle connection stays open
  double address_rate = 100;   // requests a second from one address (0: no limit)
  double address_burst = 400;
  bool access_log = false;     // a line per request on stderr: method, path, status, time
};

class HttpServer {
 public:
  HttpServer(const HttpOptions& o, Api& api, const ClientAddress& address, const StaticFiles* web);
  ~HttpServer();

  // Binds to host:port (port 0: any free one); returns the port, or -1.
  int bind(const std::string& host, int port);
  // Serves until stop(); false when it could not.
  bool run();
  void stop();

 private:
  class Listener;
  std::unique_ptr<Listener> server_;
  const ClientAddress& address_;
  RateLimiter per_address_;
};

}  // namespace svc

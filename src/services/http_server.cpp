/*
 * Sets up an httplib server around the API. A request first meets the pre-routing handler, which
 * for /v1 paths charges the caller's address and checks the stated body size; then come the routes
 * of api.install, and last the catch-all GET for the web files. Failures end in the error or
 * exception handler, which answer through reply_error. The address and web objects are kept by
 * reference and pointer and must outlive the server, and bind must succeed before run.
 */
#include "services/http_server.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "services/api.hpp"
#include "services/periods.hpp"
#include "services/replies.hpp"
#include "services/requests.hpp"
#include "services/sql.hpp"

namespace svc {

// httplib's server with a listen queue long enough for a crowd of connections arriving at once
// (the library's own is 5).
class HttpServer::Listener : public httplib::Server {
 public:
  // Listening again on a socket that already listens changes its backlog, so this needs a bound
  // socket.
  void widen_backlog() { ::listen(svr_sock_, 1024); }
};

namespace {

const char* reason_of(int status) {
  switch (status) {
    case 400: return "bad request";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 408: return "request timed out";
    case 413: return "body is too large";
    case 414: return "address is too long";
    case 431: return "headers are too large";
    default: return status >= 500 ? "internal error" : "request refused";
  }
}

// Matches whole path segments: /v1 and /v1/boards are the API's, /v10 is not.
bool is_api(const std::string& path) { return path.compare(0, 4, "/v1/") == 0 || path == "/v1"; }

}  // namespace

HttpServer::HttpServer(const HttpOptions& o, Api& api, const ClientAddress& address, const StaticFiles* web)
    : server_(std::make_unique<Listener>()), address_(address), per_address_(o.address_rate, o.address_burst) {
  Listener& s = *server_;
  const std::size_t threads = static_cast<std::size_t>(o.threads);
  // httplib takes ownership of the pool and deletes it.
  s.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  s.set_keep_alive_max_count(100'000);
  s.set_keep_alive_timeout(o.keep_alive_s);
  s.set_read_timeout(5);
  s.set_write_timeout(5);
  s.set_tcp_nodelay(true);
  // The cap for the whole server is that of run posts; the pre-routing handler below holds other
  // API routes to kMaxBody.
  s.set_payload_max_length(kMaxRunBody);

  // The boards whose posts are runs, by either name. Experience posts carry no run and fall under
  // kMaxBody.
  static const std::regex run_post(R"(/v1/boards/(high-score|board_points|daily)/posts)");
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (!is_api(req.path)) return httplib::Server::HandlerResponse::Unhandled;
    int retry = 0;
    if (!per_address_.allow("a" + address_.of(req), now_ms(), &retry)) {
      reply_too_many(res, retry);
      return httplib::Server::HandlerResponse::Handled;
    }
    // The body is refused before it is read when it says it is too large.
    const std::size_t cap = std::regex_match(req.path, run_post) ? kMaxRunBody : kMaxBody;
    if (req.has_header("Content-Length")) {
      const std::string len = req.get_header_value("Content-Length");
      // More than 12 digits is refused by length alone, before the number is parsed.
      if (len.size() > 12 || std::strtoull(len.c_str(), nullptr, 10) > cap) {
        // The body stays unread, and on a connection kept open its bytes would be taken for the
        // next request.
        res.set_header("Connection", "close");
        reply_error(res, 413, "body is too large");
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  api.install(s);
  // Registered after the API's routes because httplib takes the first pattern that matches, and
  // this one matches every path.
  const auto fallback = [web](const httplib::Request& req, httplib::Response& res) {
    // An unknown /v1 path gets a JSON 404 and never reaches the static files.
    if (is_api(req.path) || !web) return reply_error(res, 404, "not found");
    web->serve(req, res);
  };
  s.Get(".*", fallback);

  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // An answer that already has a body keeps it; a 304 must not have one.
    if (res.body.empty() && res.status != 304) reply_error(res, res.status, reason_of(res.status));
  });
  s.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    try {
      std::rethrow_exception(ep);
    } catch (const sql::Error& e) {
      std::fprintf(stderr, "yatai-services: database error on %s %s: %s\n", req.method.c_str(), req.path.c_str(),
                   e.brief().c_str());
      // A database failure is answered as passing, with a 503 and a second to wait; the details go
      // to stderr only.
      res.set_header("Retry-After", "1");
      reply_error(res, 503, "the database is unavailable; try again");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "yatai-services: internal error on %s %s: %s\n", req.method.c_str(), req.path.c_str(),
                   e.what());
      reply_error(res, 500, "internal error");
    } catch (...) {
      reply_error(res, 500, "internal error");
    }
  });
  if (o.access_log) {
    // The path only: a query or a header could carry what must not be written down.
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      std::fprintf(stderr, "%s %s %s %d\n", address_.of(req).c_str(), req.method.c_str(), req.path.c_str(),
                   res.status);
    });
  }
}

// Defined here, where Listener is complete, since unique_ptr needs the full type to delete it.
HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& host, int port) {
  int bound = port;
  if (port == 0) {
    bound = server_->bind_to_any_port(host);
  } else if (!server_->bind_to_port(host, port)) {
    bound = -1;
  }
  // httplib already listens once bound, so the longer queue is in place before run accepts
  // anything.
  if (bound > 0) server_->widen_backlog();
  return bound;
}

bool HttpServer::run() { return server_->listen_after_bind(); }

void HttpServer::stop() { server_->stop(); }

}  // namespace svc

/*
 * Carries HTTP requests on detached worker threads, so that the calling thread does not wait for
 * the network. A request goes into a queue under the mutex, a worker takes it out, exchanges it
 * with the mutex released and files the result, and the caller later collects what has gathered.
 * Ids travel with requests and answers because two workers may finish out of order. The shared
 * state is held by the transport and by each worker, so a worker may outlive the transport.
 */
#include "platform/services/http_transport.hpp"

#include <httplib.h>

#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace eng {

namespace {

constexpr int kWorkers = 2;
constexpr int kConnectSeconds = 3;

}  // namespace

struct HttpTransport::Shared {
  explicit Shared(const ServerAddress& a) : prefix(a.prefix), base(a.scheme + "://" + a.host + ":" + std::to_string(a.port)) {}

  const std::string prefix, base;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::pair<std::uint64_t, HttpRequest>> queue;
  std::vector<std::pair<std::uint64_t, HttpAnswer>> answered;
  // Each points into a worker's stack; the worker adds and erases its own under the mutex, so
  // whoever holds the mutex finds only live clients here.
  std::vector<httplib::Client*> clients;  // the workers', while they run
  int workers = 0;
  bool stopping = false;
};

namespace {

HttpAnswer exchange(httplib::Client& client, const std::string& prefix, const HttpRequest& r) {
  httplib::Request req;
  req.method = r.method;
  req.path = prefix + r.path;
  for (const auto& [k, v] : r.headers) req.headers.emplace(k, v);
  if (!r.body.empty()) {
    req.body = r.body;
    req.headers.emplace("Content-Type", "application/json");
  }
  std::string body;
  bool too_large = false;
  // The limit is checked before a piece is added, so body never grows past it; returning false
  // makes httplib break off the transfer.
  req.content_receiver = [&](const char* data, std::size_t n, std::uint64_t, std::uint64_t) {
    if (body.size() + n > Transport::kMaxAnswerBytes) {
      too_large = true;
      return false;
    }
    body.append(data, n);
    return true;
  };
  const httplib::Result res = client.send(req);
  HttpAnswer a;
  if (!res || too_large) return a;
  a.status = res->status;
  a.body = std::move(body);
  // Only a whole count of seconds above zero is taken: "120" gives 120, while "0", "12x" or an
  // HTTP date leaves the default.
  if (res->has_header("Retry-After")) {
    const std::string v = res->get_header_value("Retry-After");
    int seconds = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
    if (ec == std::errc() && end == v.data() + v.size() && seconds > 0) a.retry_after = seconds;
  }
  return a;
}

// One worker: its own client, kept alive between requests, until the transport goes.
void work(std::shared_ptr<HttpTransport::Shared> s) {
  httplib::Client client(s->base);
  client.set_connection_timeout(kConnectSeconds, 0);
  client.set_read_timeout(Transport::kTimeoutSeconds, 0);
  client.set_write_timeout(Transport::kTimeoutSeconds, 0);
  client.set_keep_alive(true);
  std::unique_lock lock(s->mutex);
  s->clients.push_back(&client);
  for (;;) {
    s->wake.wait(lock, [&] { return s->stopping || !s->queue.empty(); });
    if (s->stopping) break;
    auto [id, request] = std::move(s->queue.front());
    s->queue.pop_front();
    lock.unlock();
    HttpAnswer answer = exchange(client, s->prefix, request);
    lock.lock();
    // Once the transport is going nobody will collect the answer, so it is dropped.
    if (s->stopping) break;
    s->answered.push_back({id, std::move(answer)});
  }
  std::erase(s->clients, &client);
}

}  // namespace

HttpTransport::HttpTransport(const ServerAddress& address) : shared_(std::make_shared<Shared>(address)) {
  for (int i = 0; i < kWorkers; ++i) {
    try {
      std::thread(work, shared_).detach();
      ++shared_->workers;
    } catch (const std::system_error&) {
      break;  // no thread to be had: the requests wait for the workers there are
    }
  }
  if (shared_->workers == 0) std::fprintf(stderr, "yatai-crane: no thread for the game services; they stay offline\n");
}

HttpTransport::~HttpTransport() {
  // Held throughout, so no worker can destroy its client between being listed and being stopped.
  std::lock_guard lock(shared_->mutex);
  shared_->stopping = true;
  for (httplib::Client* c : shared_->clients) c->stop();  // a request in flight ends at once
  shared_->wake.notify_all();
}

void HttpTransport::send(std::uint64_t id, HttpRequest request) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->workers == 0) {
      // With no worker to take it, the request gets a blank answer at once, so the caller is not
      // left waiting for this id.
      shared_->answered.push_back({id, {}});
      return;
    }
    shared_->queue.emplace_back(id, std::move(request));
  }
  shared_->wake.notify_one();
}

std::vector<std::pair<std::uint64_t, HttpAnswer>> HttpTransport::answers() {
  std::lock_guard lock(shared_->mutex);
  return std::exchange(shared_->answered, {});
}

std::unique_ptr<Transport> make_transport(const ServerAddress& server) {
  return std::make_unique<HttpTransport>(server);
}

}  // namespace eng

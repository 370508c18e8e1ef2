#include "services/replies.hpp"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace svc {

void reply_json(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  // Replacement characters rather than an exception, should a stored text ever be broken.
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void reply_error(httplib::Response& res, int status, std::string_view reason) {
  reply_json(res, status, {{"error", std::string(reason)}});
}

void reply_too_many(httplib::Response& res, int retry_after_s) {
  res.set_header("Retry-After", std::to_string(retry_after_s));
  reply_error(res, 429, "too many requests");
}

}  // namespace svc

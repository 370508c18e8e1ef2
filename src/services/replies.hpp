// replies.hpp -- how the API answers: JSON bodies, and errors as {"error": "short reason"}
// with their status (a reason never carries internals).
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace httplib {
struct Response;
}

namespace svc {

void reply_json(httplib::Response& res, int status, const nlohmann::json& body);
void reply_error(httplib::Response& res, int status, std::string_view reason);
// 429 with the seconds until a retry passes.
void reply_too_many(httplib::Response& res, int retry_after_s);

}  // namespace svc

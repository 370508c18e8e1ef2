#include "services/client_address.hpp"

#include <httplib.h>

namespace svc {

std::string ClientAddress::of(const httplib::Request& req) const {
  if (!trusted_.count(req.remote_addr) || !req.has_header("X-Forwarded-For")) return req.remote_addr;
  // The proxy appends the address it saw last; what comes before it is the client's word.
  const std::string h = req.get_header_value("X-Forwarded-For");
  std::string last = h.substr(h.rfind(',') == std::string::npos ? 0 : h.rfind(',') + 1);
  last.erase(0, last.find_first_not_of(" \t"));
  last.erase(last.find_last_not_of(" \t") + 1);
  if (last.empty() || last.size() > 64) return req.remote_addr;
  return last;
}

}  // namespace svc

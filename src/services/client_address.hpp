// client_address.hpp -- the address a request comes from: the peer's, or, when the peer is a
// proxy the operator trusts (nginx in front), the address that proxy says in X-Forwarded-For.
#pragma once
#include <set>
#include <string>

namespace httplib {
struct Request;
}

namespace svc {

class ClientAddress {
 public:
  explicit ClientAddress(std::set<std::string> trusted_proxies) : trusted_(std::move(trusted_proxies)) {}
  std::string of(const httplib::Request& req) const;

 private:
  std::set<std::string> trusted_;
};

}  // namespace svc

/*
 * Turns the text of a server's address into its parts and back. Parsing goes left to right:
 * scheme, then everything up to the first slash as host and port, then the path. Each stage
 * returns at its first failure with a reason in why, which is left untouched on success. The
 * character sets are allow-lists, so a percent sign is refused in host and path alike.
 */
#include "platform/services/server_address.hpp"

#include <charconv>

namespace eng {

namespace {

bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool path_char(char c) { return name_char(c) || c == '/' || c == '_' || c == '~'; }

}  // namespace

std::string ServerAddress::text() const {
  // The port is left out only when it matches its own scheme: https with 443 gives no port, http
  // with 443 keeps ":443".
  const bool usual = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
  return scheme + "://" + host + (usual ? "" : ":" + std::to_string(port)) + prefix;
}

std::optional<ServerAddress> parse_server_address(std::string_view text, std::string& why) {
  ServerAddress a;
  std::string_view rest;
  for (const char* scheme : {"http", "https"}) {
    const std::string head = std::string(scheme) + "://";
    // The match is case-sensitive, and at most one head can fit, as the two differ at their fifth
    // character.
    if (text.substr(0, head.size()) == head) {
      a.scheme = scheme;
      rest = text.substr(head.size());
    }
  }
  if (a.scheme.empty()) {
    why = "needs an http:// or https:// address";
    return std::nullopt;
  }
  a.port = a.scheme == "https" ? 443 : 80;
  const std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  // Comes before the split at ':', or "user:pw@host" would be taken for host "user" with a bad
  // port.
  if (authority.find('@') != std::string_view::npos) {
    why = "must not carry a user or password";
    return std::nullopt;
  }
  // The host, then an optional port.
  std::string_view host;
  if (!authority.empty() && authority[0] == '[') {
    const std::size_t close = authority.find(']');
    // The shortest form let through is "[::]", whose bracket closes at index 3.
    if (close == std::string_view::npos || close < 3) {
      why = "has a broken IPv6 address";
      return std::nullopt;
    }
    host = authority.substr(0, close + 1);
    for (const char c : host.substr(1, host.size() - 2)) {
      const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') {
        why = "has a broken IPv6 address";
        return std::nullopt;
      }
    }
    authority.remove_prefix(close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
    authority.remove_prefix(host.size());
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-') {
      why = "needs a host name";
      return std::nullopt;
    }
    for (const char c : host) {
      if (!name_char(c)) {
        why = "has a host name with characters no host name has";
        return std::nullopt;
      }
    }
  }
  if (!authority.empty()) {
    int port = 0;
    const std::string_view digits = authority.substr(1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // from_chars stops at the first non-digit without an error, so "80x" is caught by the end
    // check; it also reads a minus sign, which the range refuses.
    if (authority[0] != ':' || digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        port < 1 || port > 65535) {
      why = "needs a port from 1 to 65535";
      return std::nullopt;
    }
    a.port = port;
  }
  a.host = host;
  for (const char c : path) {
    if (!path_char(c)) {
      why = c == '?' || c == '#' ? "must not carry a query or fragment" : "has a path with characters no plain path has";
      return std::nullopt;
    }
  }
  a.prefix = path;
  while (!a.prefix.empty() && a.prefix.back() == '/') a.prefix.pop_back();
  // Trailing slashes are gone by now, so "/game//" passes as "/game", while "/a//b", "/a/../b" and
  // "/.x" are refused.
  if (a.prefix.find("//") != std::string::npos || a.prefix.find("/.") != std::string::npos) {
    why = "has a path with empty or dot segments";
    return std::nullopt;
  }
  return a;
}

}  // namespace eng

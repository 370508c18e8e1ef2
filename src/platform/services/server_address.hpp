// server_address.hpp -- the address of a game-services server as the player gives it
// (--services URL, YATAI_SERVICES, the page's own origin): checked once, so that nothing else
// in it can change where the client's requests go.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct ServerAddress {
  std::string scheme;  // http or https
  std::string host;    // a name, an IPv4 address, or an IPv6 one in brackets
  int port = 0;        // the scheme's own when not given
  std::string prefix;  // a path the API lives under ("" or "/game"), never ending in '/'

  // scheme://host[:port][prefix], the form the client and its messages use.
  std::string text() const;
};

// An http:// or https:// address of a host, with an optional port and path. Refused, with
// `why` in a few words: anything else, and an address that carries a user or password, a
// query or a fragment, or characters outside plain names and paths.
std::optional<ServerAddress> parse_server_address(std::string_view text, std::string& why);

}  // namespace eng

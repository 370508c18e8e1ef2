// web_services.hpp -- the page's side of the game services: requests to the server through the
// page's fetch (the browser's transport), and, while a services screen is typed into, an input
// field of the page over the game's field (the phone's keyboard comes with it), its text given
// to the screen; what a screen copies goes to the clipboard.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/services/transport.hpp"

namespace app {
class Loop;
}

namespace platform {

struct PixelBox;

class FetchTransport final : public eng::Transport {
 public:
  // Requests go to `base` (scheme://host:port and the API's prefix).
  explicit FetchTransport(std::string base);
  ~FetchTransport() override;
  FetchTransport(const FetchTransport&) = delete;
  FetchTransport& operator=(const FetchTransport&) = delete;

  void send(std::uint64_t id, eng::HttpRequest request) override;
  std::vector<std::pair<std::uint64_t, eng::HttpAnswer>> answers() override;

  // An answer the page got (or none: status 0), for the transport `handle` if it still lives.
  static void answered(int handle, std::uint64_t id, eng::HttpAnswer answer);

 private:
  const std::string base_;
  int handle_;
  std::vector<std::pair<std::uint64_t, eng::HttpAnswer>> answered_;
};

// After each display frame: the page's input field stands over the field of the services
// screen shown in `box` of the canvas (canvas pixels), or goes; copies reach the clipboard.
void keep_service_field(app::Loop& loop, const PixelBox& box);
// Whether the page's field is up: the keys then are the field's, not the game's.
bool service_field_shown();

}  // namespace platform

/*
 * Carries the game's service requests out through the page's fetch and keeps the page's text field
 * in step with the one the game's layer asks for. A request leaves through send with its
 * transport's handle and its own id; yatai_fetch_done brings both back, and the answer waits in
 * that transport until answers() is called. The field is compared with the last one shown, so the
 * page is called only on a difference. Typed text and Enter return through the layer pointer that
 * keep_service_field stores.
 */
#include "platform/web/web_services.hpp"

#include <emscripten/emscripten.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/loop.hpp"
#include "engine/game_services.hpp"
#include "game/core/globals.hpp"
#include "game/results/registro.hpp"
#include "game/results/servicios.hpp"
#include "game/results/service_layer.hpp"
#include "platform/gl/gl_renderer.hpp"
#include "platform/services/server_address.hpp"

extern "C" {
// The page's side, in the JavaScript library.
void yatai_fetch(int handle, double id, const char* method, const char* url, const char* headers, const char* body);
void yatai_field(int shown, double x, double y, double w, double h, const char* text, int code);
void yatai_copy(const char* text);
}

namespace platform {

namespace {

// Live transports by handle. The page holds only the number, so an answer arriving after its
// transport is gone finds no entry instead of a dangling pointer.
std::map<int, FetchTransport*>& transports() {
  static std::map<int, FetchTransport*> live;
  return live;
}

// Null until the first keep_service_field call; the page's callbacks check for that.
game::ServiceLayer* g_layer = nullptr;
struct Shown {
  double x, y, w, h;
  bool code;
  bool operator==(const Shown&) const = default;
};
// The field as last sent to the page, empty while none is shown.
std::optional<Shown> g_shown;

}  // namespace

FetchTransport::FetchTransport(std::string base) : base_(std::move(base)) {
  // Handles count up and are not reused, so a late answer cannot reach a newer transport.
  static int next = 1;
  handle_ = next++;
  transports()[handle_] = this;
}

FetchTransport::~FetchTransport() { transports().erase(handle_); }

void FetchTransport::send(std::uint64_t id, eng::HttpRequest r) {
  nlohmann::json headers = nlohmann::json::object();
  for (const auto& [k, v] : r.headers) headers[k] = v;
  if (!r.body.empty()) headers["Content-Type"] = "application/json";
  // The id crosses to JavaScript as a double, which is exact up to 2^53.
  yatai_fetch(handle_, static_cast<double>(id), r.method.c_str(), (base_ + r.path).c_str(), headers.dump().c_str(),
              r.body.c_str());
}

// Leaves the queue empty, so each answer is handed over once.
std::vector<std::pair<std::uint64_t, eng::HttpAnswer>> FetchTransport::answers() { return std::exchange(answered_, {}); }

void FetchTransport::answered(int handle, std::uint64_t id, eng::HttpAnswer answer) {
  const auto it = transports().find(handle);
  if (it != transports().end()) it->second->answered_.push_back({id, std::move(answer)});
}

void keep_service_field(app::Loop& loop, const PixelBox& box) {
  game::ServiceLayer& layer = loop.screens();
  g_layer = &layer;
  if (const std::string copy = layer.take_copy(); !copy.empty()) yatai_copy(copy.c_str());
  const std::optional<game::ServiceLayer::Field> f = layer.field();
  std::optional<Shown> shown;
  if (f) {
    const eng::Display& d = loop.world().display();
    // Display units to canvas pixels: with a display 400 wide in a box 800 wide at x 10, the scale
    // is 2 and a field at x 50 lands at 10 + 50 * 2 = 110.
    const double s = box.w / std::max(1.0, static_cast<double>(d.display_w));
    shown = Shown{box.x + f->box.x * s, box.y + f->box.y * s, f->box.w * s, f->box.h * s, f->code};
  }
  // The text is not part of Shown, so a change of text alone does not call the page.
  if (shown == g_shown) return;
  // A field that comes (or moves) shows the text the screen holds; then the page's holds it.
  yatai_field(shown ? 1 : 0, shown ? shown->x : 0, shown ? shown->y : 0, shown ? shown->w : 0, shown ? shown->h : 0,
              f ? f->text.c_str() : "", shown && shown->code ? 1 : 0);
  g_shown = shown;
}

bool service_field_shown() { return g_shown.has_value(); }

}  // namespace platform

namespace eng {

// The browser's transport: the page's fetch, to the address the game was given.
std::unique_ptr<Transport> make_transport(const ServerAddress& server) {
  return std::make_unique<platform::FetchTransport>(server.text());
}

}  // namespace eng

// --- called by the page ---

extern "C" {

EMSCRIPTEN_KEEPALIVE void yatai_fetch_done(int handle, double id, int status, const char* body, int retry_after) {
  eng::HttpAnswer a;
  a.status = status;
  a.body = body ? body : "";
  a.retry_after = retry_after;
  platform::FetchTransport::answered(handle, static_cast<std::uint64_t>(id), std::move(a));
}

EMSCRIPTEN_KEEPALIVE void yatai_field_text(const char* text) {
  if (platform::g_layer) platform::g_layer->set_field_text(text ? text : "");
}

EMSCRIPTEN_KEEPALIVE void yatai_field_enter() {
  if (platform::g_layer) platform::g_layer->submit_field();
}

// The test hook: the services, the screen over the game and the board it shows, as JSON;
// valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* yatai_services_state() {
  static std::string out;
  using nlohmann::json;
  const eng::GameServices* s = game::setup.services;
  json j = {{"server", s && s->has_server()},
            {"signed_in", s && s->signed_in()},
            {"screen", nullptr},
            {"notice", platform::g_layer ? platform::g_layer->notice() : 0}};
  if (s) j["name"] = s->account().name;
  game::ServiceScreen* top = platform::g_layer ? platform::g_layer->top() : nullptr;
  // With no layer or no screen the casts yield null and "screen" stays null.
  if (const auto* r = dynamic_cast<game::registro*>(top)) {
    j["screen"] = game::registro::kind_name;
    j["page"] = static_cast<int>(r->pagina);
  } else if (const auto* v = dynamic_cast<game::servicios*>(top)) {
    j["screen"] = game::servicios::kind_name;
    j["pantalla"] = v->pantalla;
    // The board is added only when the services exist and pantalla is 2.
    if (s && v->pantalla == 2) {
      const eng::GameServices::Board b = s->board(game::board_id(v->tablero), v->periodo);
      json entries = json::array();
      for (const auto& e : b.top) entries.push_back({{"rank", e.rank}, {"name", e.name}, {"value", e.value}, {"mine", e.mine}});
      j["board"] = {{"id", game::board_id(v->tablero)}, {"ranked", b.ranked}, {"entries", entries},
                    {"source", static_cast<int>(b.source)}};
    }
  }
  out = j.dump();
  return out.c_str();
}

}  // extern "C"

// The server's request decoders take any bytes: each input is a JSON body (or a query, or a
// header) for one of them, chosen by its first byte. A decoder never throws and never crashes;
// what it accepts keeps its promises (a name is clean UTF-8 of 1 to 16 characters, a value in
// range, a run within its cap).
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "harnesses.hpp"
#include "services/display_name.hpp"
#include "services/requests.hpp"

namespace fuzz {

namespace {

void check_name(const std::string& name) {
  FUZZ_CHECK(svc::valid_utf8(name));
  std::string why;
  const auto again = svc::clean_display_name(name, &why);
  FUZZ_CHECK(again && *again == name);  // a clean name is its own cleaning
}

// "k=v&k=v" as the server's query parameters.
std::multimap<std::string, std::string> query_of(std::string_view s) {
  std::multimap<std::string, std::string> out;
  while (!s.empty()) {
    const std::string_view item = s.substr(0, s.find('&'));
    s.remove_prefix(std::min(s.size(), item.size() + 1));
    const auto eq = item.find('=');
    out.emplace(std::string(item.substr(0, eq)), eq == std::string_view::npos ? "" : std::string(item.substr(eq + 1)));
  }
  return out;
}

}  // namespace

void services_request(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 8) {
    case 0: {
      const auto d = svc::decode_new_player(body);
      if (const auto* r = svc::ok(d); r && r->name) check_name(*r->name);
      break;
    }
    case 1: {
      const auto d = svc::decode_sign_in(body);
      if (const auto* r = svc::ok(d)) FUZZ_CHECK(r->player > 0 && !r->secret.empty());
      break;
    }
    case 2: svc::decode_recover(body); break;
    case 3: {
      const auto d = svc::decode_rename(body);
      if (const auto* r = svc::ok(d)) check_name(r->name);
      break;
    }
    case 4:
    case 5: {
      const svc::Board b = data[0] % 8 == 4 ? svc::Board::HighScore : svc::Board::Experience;
      const auto d = svc::decode_score_post(b, body);
      if (const auto* r = svc::ok(d)) {
        FUZZ_CHECK(r->value >= (svc::board_of_runs(b) ? 0 : 1) && r->value <= svc::kMaxValue);
        FUZZ_CHECK(svc::board_of_runs(b) ? r->run && !r->run->empty() && r->run->size() <= svc::kMaxRunBytes
                                         : !r->run);
      }
      break;
    }
    case 6: {
      const svc::Board b = svc::kBoards[data[0] / 8 % std::size(svc::kBoards)];
      const auto d = svc::decode_board_query(b, query_of(body), 1'800'000'000'000);
      if (const auto* q = svc::ok(d)) {
        FUZZ_CHECK(b != svc::Board::Daily || q->period.period == svc::Period::Day);
        FUZZ_CHECK(q->limit >= 1 && q->limit <= svc::kMaxPage && q->offset >= 0);
        FUZZ_CHECK(q->span >= 0 && q->span <= svc::kMaxSpan);
      }
      break;
    }
    default:
      if (const auto k = svc::decode_idempotency_key(body)) FUZZ_CHECK(k->size() >= 8 && k->size() <= 64);
      if (const auto t = svc::decode_bearer(body)) FUZZ_CHECK(t->size() >= 16);
      svc::decode_player_id(body);
      svc::decode_nothing(body);
  }
}

}  // namespace fuzz

YATAI_FUZZ_ENTRY(services_request)

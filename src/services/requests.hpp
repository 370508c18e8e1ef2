// requests.hpp -- what a request to the API may carry, decoded and checked before anything
// acts on it: JSON bodies (types, sizes, ranges, UTF-8, no unknown fields), the query of a
// board read, the idempotency key and the bearer token. Each decoder returns the request or a
// short reason that can be shown to the client.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "services/boards.hpp"
#include "services/periods.hpp"

namespace svc {

// Bodies are capped before they are read: a post that carries a run at most 1 MiB of run (as
// base64 in the JSON), anything else 16 KiB.
constexpr std::size_t kMaxRunBytes = 1 << 20;
constexpr std::size_t kMaxRunBody = kMaxRunBytes / 3 * 4 + 16 * 1024;
constexpr std::size_t kMaxBody = 16 * 1024;
constexpr std::int64_t kMaxPage = 100;
constexpr std::int64_t kMaxSpan = 50;

template <class T>
using Decoded = std::variant<T, std::string>;  // the request, or why it is refused

template <class T>
const T* ok(const Decoded<T>& d) {
  return std::get_if<T>(&d);
}
template <class T>
const std::string& why(const Decoded<T>& d) {
  return std::get<std::string>(d);
}

struct NewPlayerRequest {
  std::optional<std::string> name;
};
struct SignInRequest {
  std::int64_t player = 0;
  std::string secret;
};
struct RecoverRequest {
  std::string code;
};
struct RenameRequest {
  std::string name;
};
struct ScorePostRequest {
  std::int64_t value = 0;
  std::optional<std::string> run;  // the run's bytes (a post to a board of runs always carries one)
};
struct BoardQuery {
  PeriodKey period;
  std::int64_t offset = 0;
  std::int64_t limit = 10;
  std::int64_t span = 5;  // entries above and below the reader
};

Decoded<NewPlayerRequest> decode_new_player(std::string_view body);
Decoded<SignInRequest> decode_sign_in(std::string_view body);
Decoded<RecoverRequest> decode_recover(std::string_view body);
Decoded<RenameRequest> decode_rename(std::string_view body);
Decoded<ScorePostRequest> decode_score_post(Board board, std::string_view body);
// A request that carries nothing: no body, or a JSON object without fields.
Decoded<bool> decode_nothing(std::string_view body);
// The query of a board read, its period taken at `now` unless a start date names a past one;
// the board's first period when none is named (all time; the day for the daily board).
Decoded<BoardQuery> decode_board_query(Board board, const std::multimap<std::string, std::string>& params,
                                       std::int64_t now);

// A player id as the API writes it (decimal text), or nothing.
std::optional<std::int64_t> decode_player_id(std::string_view text);
// The key of an Idempotency-Key header: 8 to 64 printable ASCII characters, or nothing.
std::optional<std::string> decode_idempotency_key(std::string_view header);
// The token of an "Authorization: Bearer TOKEN" header, or nothing.
std::optional<std::string> decode_bearer(std::string_view header);

}  // namespace svc

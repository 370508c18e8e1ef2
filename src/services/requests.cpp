/*
 * Turns raw bodies, query parameters and header values into checked request values, or into a
 * short reason for refusal. The body decoders share a path: object_of limits the size, parses and
 * rejects unknown fields, then each decoder checks its own fields and returns at the first fault.
 * Integers in JSON go through whole, and those in text through whole_text, both with inclusive
 * bounds. Nothing here keeps state; the current time is passed in by the caller.
 */
#include "services/requests.hpp"

#include <algorithm>
#include <charconv>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "services/display_name.hpp"
#include "services/secrets.hpp"

namespace svc {

namespace {

using nlohmann::json;

// The body as a JSON object whose fields are all among `known`, or why not.
std::variant<json, std::string> object_of(std::string_view body, std::initializer_list<const char*> known,
                                          std::size_t max = kMaxBody) {
  // The size is checked before parsing, so an oversized body costs no parse.
  if (body.size() > max) return std::string("body is too large");
  // With exceptions turned off, a syntax error comes back as a discarded value.
  json j = json::parse(body.begin(), body.end(), nullptr, false);
  if (j.is_discarded()) return std::string("body is not valid JSON");
  if (!j.is_object()) return std::string("body must be a JSON object");
  for (const auto& [k, v] : j.items()) {
    bool found = false;
    for (const char* name : known) found = found || k == name;
    // The client's field name is echoed only when it is valid UTF-8 and at most 32 bytes;
    // otherwise a question mark stands in for it, which keeps the reason short and printable.
    if (!found) return "unknown field \"" + (valid_utf8(k) && k.size() <= 32 ? k : std::string("?")) + "\"";
  }
  return j;
}

// A whole number in [min, max] from an integer JSON value.
std::optional<std::int64_t> whole(const json& v, std::int64_t min, std::int64_t max) {
  // The parser stores non-negative integers as unsigned, so they are compared with max before the
  // cast: 2^63 would otherwise turn negative. This needs a max that is not negative. Fractions are
  // refused, even 5.0.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(max)) return std::nullopt;
    const auto i = static_cast<std::int64_t>(u);
    return i >= min ? std::optional(i) : std::nullopt;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    return i >= min && i <= max ? std::optional(i) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::int64_t> whole_text(std::string_view s, std::int64_t min, std::int64_t max) {
  // INT64_MAX has 19 digits, so longer text cannot fit, and from_chars reports an overflow within
  // 19.
  if (s.empty() || s.size() > 19) return std::nullopt;
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check refuses trailing characters, so "12a" does not pass as 12.
  if (ec != std::errc() || end != s.data() + s.size() || v < min || v > max) return std::nullopt;
  return v;
}

std::optional<std::string> name_of(const json& v, std::string& why) {
  if (!v.is_string()) {
    why = "name must be a string";
    return std::nullopt;
  }
  return clean_display_name(v.get_ref<const std::string&>(), &why);
}

}  // namespace

Decoded<NewPlayerRequest> decode_new_player(std::string_view body) {
  NewPlayerRequest r;
  // An empty body is a valid request here and leaves the name unset, as does a null name below.
  if (body.empty()) return r;
  auto o = object_of(body, {"name"});
  if (auto* e = std::get_if<std::string>(&o)) return *e;
  const json& j = std::get<json>(o);
  if (j.contains("name") && !j["name"].is_null()) {
    std::string reason;
    r.name = name_of(j["name"], reason);
    if (!r.name) return reason;
  }
  return r;
}

Decoded<SignInRequest> decode_sign_in(std::string_view body) {
  auto o = object_of(body, {"player", "secret"});
  if (auto* e = std::get_if<std::string>(&o)) return *e;
  const json& j = std::get<json>(o);
  // On a const json, operator[] with an absent key is undefined behaviour, so contains must come
  // first here and in the other decoders.
  if (!j.contains("player") || !j["player"].is_string()) return std::string("player must be a string");
  const auto player = decode_player_id(j["player"].get_ref<const std::string&>());
  if (!player) return std::string("player is not a player id");
  if (!j.contains("secret") || !j["secret"].is_string()) return std::string("secret must be a string");
  const std::string& secret = j["secret"].get_ref<const std::string&>();
  if (secret.empty() || secret.size() > 128) return std::string("secret is not a secret");
  return SignInRequest{*player, secret};
}

Decoded<RecoverRequest> decode_recover(std::string_view body) {
  auto o = object_of(body, {"recovery_code"});
  if (auto* e = std::get_if<std::string>(&o)) return *e;
  const json& j = std::get<json>(o);
  if (!j.contains("recovery_code") || !j["recovery_code"].is_string()) {
    return std::string("recovery_code must be a string");
  }
  const std::string& code = j["recovery_code"].get_ref<const std::string&>();
  // The normalized form serves only as a check; the request carries the code as the client sent
  // it.
  if (!normalize_recovery_code(code)) return std::string("recovery_code is not a recovery code");
  return RecoverRequest{code};
}

Decoded<RenameRequest> decode_rename(std::string_view body) {
  auto o = object_of(body, {"name"});
  if (auto* e = std::get_if<std::string>(&o)) return *e;
  const json& j = std::get<json>(o);
  // A null name is refused here, because name_of accepts only strings; a new player may send null.
  if (!j.contains("name")) return std::string("name is missing");
  std::string reason;
  auto name = name_of(j["name"], reason);
  if (!name) return reason;
  return RenameRequest{std::move(*name)};
}

Decoded<ScorePostRequest> decode_score_post(Board board, std::string_view body) {
  const bool runs = board_of_runs(board);
  // On a board without runs, "run" is an unknown field and the smaller body cap applies.
  auto o = runs ? object_of(body, {"value", "run"}, kMaxRunBody) : object_of(body, {"value"});
  if (auto* e = std::get_if<std::string>(&o)) return *e;
  const json& j = std::get<json>(o);
  ScorePostRequest r;
  // A session may end with no points: its run still counts (and shows that it was played).
  const std::int64_t least = runs ? 0 : 1;
  const auto value = j.contains("value") ? whole(j["value"], least, kMaxValue) : std::nullopt;
  if (!value) return "value must be a whole number from " + std::to_string(least) + " to " + std::to_string(kMaxValue);
  r.value = *value;
  if (runs) {
    if (!j.contains("run") || !j["run"].is_string()) return std::string("a score must carry its run (base64)");
    auto run = base64_decode(j["run"].get_ref<const std::string&>());
    if (!run) return std::string("run is not base64");
    if (run->empty()) return std::string("run is empty");
    // The body cap is 1,414,484 bytes, while 1 MiB takes 1,398,104 in base64. The spare room could
    // hold a slightly larger run, so the decoded size is checked as well.
    if (run->size() > kMaxRunBytes) return std::string("run is larger than 1 MiB");
    r.run = std::move(*run);
  }
  return r;
}

Decoded<bool> decode_nothing(std::string_view body) {
  if (body.empty()) return true;
  auto o = object_of(body, {});
  if (auto* e = std::get_if<std::string>(&o)) return *e;
  return true;
}

Decoded<BoardQuery> decode_board_query(Board board, const std::multimap<std::string, std::string>& params,
                                       std::int64_t now) {
  BoardQuery q;
  const std::vector<Period> periods = periods_of(board);
  Period period = periods.front();
  std::optional<std::string> start;
  for (const auto& [k, v] : params) {
    // The multimap keeps repeated parameters, so a duplicate is refused instead of one value
    // silently winning.
    if (params.count(k) > 1) return "\"" + k + "\" is given more than once";
    if (k == "period") {
      const auto p = period_from_name(v);
      if (!p) return std::string("period must be all, week or day");
      if (std::find(periods.begin(), periods.end(), *p) == periods.end()) {
        return std::string("the daily board is read by day");
      }
      period = *p;
    } else if (k == "start") {
      start = v;
    } else if (k == "offset") {
      const auto n = whole_text(v, 0, 1'000'000'000);
      if (!n) return std::string("offset must be a whole number from 0");
      q.offset = *n;
    } else if (k == "limit") {
      const auto n = whole_text(v, 1, kMaxPage);
      if (!n) return "limit must be a whole number from 1 to " + std::to_string(kMaxPage);
      q.limit = *n;
    } else if (k == "k") {
      const auto n = whole_text(v, 0, kMaxSpan);
      if (!n) return "k must be a whole number from 0 to " + std::to_string(kMaxSpan);
      q.span = *n;
    } else {
      return std::string("unknown parameter");
    }
  }
  // Read after the loop, once the period is settled, because the same text is judged differently:
  // a week's start must be a Monday, a day's can be any date.
  if (start) {
    if (period == Period::All) return std::string("start is for a week or a day");
    const auto k = period_starting(period, *start);
    if (!k) return period == Period::Week ? std::string("start must be a Monday, YYYY-MM-DD")
                                          : std::string("start must be a date, YYYY-MM-DD");
    // Only a later start is refused, so the period that is running now can be named by its own
    // start.
    if (k->starts_at() > now) return std::string("start is in the future");
    q.period = *k;
  } else {
    q.period = period_at(period, now);
  }
  return q;
}

std::optional<std::int64_t> decode_player_id(std::string_view text) {
  // Refusing a leading zero leaves one spelling for each id: "7" passes, "07" and "0" do not.
  if (!text.empty() && text[0] == '0') return std::nullopt;
  return whole_text(text, 1, INT64_MAX);
}

std::optional<std::string> decode_idempotency_key(std::string_view header) {
  if (header.size() < 8 || header.size() > 64) return std::nullopt;
  for (const char c : header) {
    // The range leaves out spaces and control characters. Bytes above 0x7F fail too: as negative
    // values where char is signed, as values above 0x7E where it is not.
    if (c < 0x21 || c > 0x7E) return std::nullopt;
  }
  return std::string(header);
}

std::optional<std::string> decode_bearer(std::string_view header) {
  constexpr std::string_view prefix = "Bearer ";
  // The match is exact, so "bearer " in lower case is refused, and a second space fails the
  // character check below. A header shorter than the prefix simply compares unequal.
  if (header.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view t = header.substr(prefix.size());
  if (t.size() < 16 || t.size() > 128) return std::nullopt;
  for (const char c : t) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return std::nullopt;
  }
  return std::string(t);
}

}  // namespace svc

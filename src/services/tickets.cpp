/*
 * Derives two keys from the server's secret, one to authenticate ticket text and one to compute
 * daily seeds. Issuing writes the fields as plain text and appends a MAC over them; reading
 * recomputes that MAC before it parses anything. No record of a ticket is kept here, so its age
 * and earlier use are for the caller to check.
 */
#include "services/tickets.hpp"

#include <sodium.h>

#include <charconv>
#include <vector>

#include "services/periods.hpp"
#include "services/secrets.hpp"

namespace svc {

namespace {

// Part of both derivations: changing a byte makes outstanding tickets unreadable and changes every
// daily seed.
constexpr char kContext[crypto_kdf_CONTEXTBYTES] = {'y', 'a', 't', 'a', 'i', 't', 'k', 't'};
// Seeds are kept within 2^53, so that a page's script holds one exactly as a number.
constexpr std::uint64_t kSeedMask = (std::uint64_t{1} << 53) - 1;

// Takes the first 8 bytes, most significant first, and drops the top 11 bits. Zero becomes 1, so
// no seed is 0.
std::uint64_t seed_of(const unsigned char* bytes) {
  std::uint64_t s = 0;
  for (int i = 0; i < 8; ++i) s = s << 8 | bytes[i];
  s &= kSeedMask;
  return s ? s : 1;
}

std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0;;) {
    const auto colon = s.find(':', at);
    // On the last field colon is npos, and substr cuts the oversized count at the end of the text.
    // Empty fields are kept: "1::5" gives three.
    out.push_back(s.substr(at, colon - at));
    if (colon == std::string_view::npos) return out;
    at = colon + 1;
  }
}

template <class T>
bool number(std::string_view s, T& out) {
  // One spelling per number: "0" passes, "07" and "" do not.
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

// A ticket 10,000 ms old allows 600 + 120 = 720 frames; one dated after `now` still allows 120.
std::int64_t frames_allowed(std::int64_t issued_at, std::int64_t now) {
  const std::int64_t elapsed = std::max<std::int64_t>(0, now - issued_at);
  return elapsed * 60 / 1000 + kTicketSlackFrames;
}

// Day 0 closes at 86,400,000 + 10,800,000 = 97,200,000 ms.
std::int64_t daily_closes_at(std::int64_t day) { return (day + 1) * 86'400'000 + kDailyGraceMs; }

Tickets::Tickets(std::string_view secret) {
  unsigned char master[crypto_kdf_KEYBYTES] = {};
  crypto_generichash(master, sizeof master, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                     nullptr, 0);
  crypto_kdf_derive_from_key(ticket_key_, sizeof ticket_key_, 1, kContext, master);
  // Subkey number 2, against 1 above, keeps the two keys distinct though they share a master.
  crypto_kdf_derive_from_key(daily_key_, sizeof daily_key_, 2, kContext, master);
  sodium_memzero(master, sizeof master);
}

Tickets::~Tickets() {
  sodium_memzero(ticket_key_, sizeof ticket_key_);
  sodium_memzero(daily_key_, sizeof daily_key_);
}

// PAYLOAD.MAC, PAYLOAD being "1:PLAYER:SEED:ISSUED:NONCE[:DAY]", the MAC's base64 URL-safe:
// characters a run's ticket line takes as they are.
std::string Tickets::issue(std::int64_t player, std::uint64_t seed, std::int64_t issued_at,
                           std::optional<std::int64_t> day) const {
  std::string payload = "1:" + std::to_string(player) + ":" + std::to_string(seed) + ":" + std::to_string(issued_at) +
                        ":" + random_token(12);
  if (day) payload += ":" + day_text(*day);
  unsigned char mac[crypto_auth_BYTES];
  crypto_auth(mac, reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), ticket_key_);
  return payload + "." + base64_url(std::string_view(reinterpret_cast<const char*>(mac), sizeof mac));
}

std::uint64_t Tickets::random_seed() {
  unsigned char bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  return seed_of(bytes);
}

std::optional<Ticket> Tickets::read(std::string_view text) const {
  if (text.size() > 256) return std::nullopt;
  const auto dot = text.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view payload = text.substr(0, dot);
  const auto mac = base64_decode(text.substr(dot + 1));
  if (!mac || mac->size() != crypto_auth_BYTES ||
      crypto_auth_verify(reinterpret_cast<const unsigned char*>(mac->data()),
                         reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), ticket_key_) != 0) {
    return std::nullopt;
  }
  const auto f = fields(payload);
  Ticket t;
  if ((f.size() != 5 && f.size() != 6) || f[0] != "1" || !number(f[1], t.player) || !number(f[2], t.seed) ||
      !number(f[3], t.issued_at) || f[4].empty()) {
    return std::nullopt;
  }
  t.nonce = f[4];
  if (f.size() == 6) {
    t.day = parse_day(f[5]);
    // An unreadable day refuses the ticket, rather than letting it pass as one without a day.
    if (!t.day) return std::nullopt;
  }
  return t;
}

std::uint64_t Tickets::daily_seed(std::int64_t day) const {
  const std::string message = "daily " + day_text(day);
  unsigned char h[32];
  crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(message.data()), message.size(), daily_key_,
                     sizeof daily_key_);
  return seed_of(h);
}

}  // namespace svc

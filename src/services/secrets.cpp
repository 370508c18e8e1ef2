/*
 * Makes random tokens and recovery codes, hashes and compares secrets, and converts base64, all on
 * libsodium, which init_secrets must start first. Recovery codes are made with dashes but
 * normalized without them, so a caller that compares hashes has to hash the same form both times.
 */
#include "services/secrets.hpp"

#include <sodium.h>

#include <array>

namespace svc {

namespace {
constexpr char kCrockford[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t kRecoveryLetters = 27;  // 27 x 5 = 135 bits
}  // namespace

// sodium_init gives 0 the first time, 1 when already started and -1 on failure, so a repeated call
// also counts as success.
bool init_secrets() { return sodium_init() >= 0; }

namespace {
std::string encode(std::string_view bytes, int variant) {
  // The length libsodium reports includes the terminating zero, which is cut off below.
  std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    variant);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}
}  // namespace

std::string random_token(std::size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  std::string out = base64_url(raw);
  sodium_memzero(raw.data(), raw.size());
  return out;
}

std::string base64_encode(std::string_view bytes) { return encode(bytes, sodium_base64_VARIANT_ORIGINAL); }
std::string base64_url(std::string_view bytes) { return encode(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING); }

std::string random_recovery_code() {
  std::string out;
  for (std::size_t i = 0; i < kRecoveryLetters; ++i) {
    // Dashes fall before letters 5, 10, 15, 20 and 25 (from 0): 27 letters and 5 dashes make 32
    // characters.
    if (i > 0 && i % 5 == 0) out += '-';
    out += kCrockford[randombytes_uniform(32)];
  }
  return out;
}

std::optional<std::string> normalize_recovery_code(std::string_view typed) {
  if (typed.size() > 64) return std::nullopt;
  std::string out;
  for (char c : typed) {
    if (c == '-' || c == ' ') continue;
    // Raised to capitals first, so that the replacements below also catch o, i and l.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    bool known = false;
    for (const char k : std::string_view(kCrockford)) known = known || k == c;
    if (!known) return std::nullopt;
    out += c;
  }
  if (out.size() != kRecoveryLetters) return std::nullopt;
  return out;
}

std::string hash_secret(std::string_view secret) {
  std::array<unsigned char, 32> h{};
  crypto_generichash(h.data(), h.size(), reinterpret_cast<const unsigned char*>(secret.data()),
                     secret.size(), nullptr, 0);
  std::string hex(h.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), h.data(), h.size());
  hex.pop_back();
  return hex;
}

bool equal_in_constant_time(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string> base64_decode(std::string_view text) {
  // Text without - or _ reads the same in both alphabets, so it can go to the standard one.
  const bool url = text.find_first_of("-_") != std::string_view::npos;
  const bool padded = !text.empty() && text.back() == '=';
  const int variant = url ? (padded ? sodium_base64_VARIANT_URLSAFE : sodium_base64_VARIANT_URLSAFE_NO_PADDING)
                          : (padded ? sodium_base64_VARIANT_ORIGINAL : sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
  // Room for a last partial group: 6 characters give 6 / 4 * 3 + 3 = 6 bytes, where 4 are needed.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t len = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at a foreign character and still reports success, so the
  // end must be compared too.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &len, &end, variant) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

}  // namespace svc

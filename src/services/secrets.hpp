// secrets.hpp -- the server's random secrets and their hashes, all through libsodium: player
// secrets, access tokens and recovery codes are made here, stored only as hashes, and compared
// in constant time.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace svc {

// Starts libsodium; false when it cannot (no random source). Call once before anything else.
bool init_secrets();

// A new random secret of `bytes` bytes, as URL-safe base64 without padding.
std::string random_token(std::size_t bytes = 32);

// A new recovery code: 135 random bits in 27 letters and digits of Crockford's base32 (no I,
// L, O or U), grouped by dashes, as "ABCDE-FGHJK-MNPQR-STVWX-YZ012-34".
std::string random_recovery_code();
// The code as typed, reduced to its letters (case, dashes and spaces ignored; O read as 0, I
// and L as 1), or nothing when it cannot be a recovery code.
std::optional<std::string> normalize_recovery_code(std::string_view typed);

// The hex BLAKE2b-256 hash of a secret. Secrets have 128 bits or more of entropy, so a fast
// hash is the right one (a password hash would add nothing).
std::string hash_secret(std::string_view secret);

// Whether two strings are equal, in time that depends only on their lengths.
bool equal_in_constant_time(std::string_view a, std::string_view b);

// Bytes as standard base64 with padding (as a run travels in a post).
std::string base64_encode(std::string_view bytes);
// Bytes as URL-safe base64 without padding (as in a token).
std::string base64_url(std::string_view bytes);
// The bytes of URL-safe or standard base64 (padding optional), or nothing when it is not.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace svc

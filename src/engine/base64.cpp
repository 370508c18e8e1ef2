/*
 * Turns bytes into padded base64 text and back, passing each group of three bytes and four
 * characters through a 24-bit value. Decoding is strict: apart from whitespace at the ends, text
 * it accepts is exactly what encoding the result gives.
 */
#include "engine/base64.hpp"

#include <algorithm>
#include <cstdint>

namespace eng {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      // Without the unsigned cast, a byte from 0x80 up could sign-extend over those already
      // shifted in.
      v = v << 8 | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    }
    for (std::size_t j = 0; j < 4; ++j) {
      // n bytes need n + 1 characters: the single byte 0x4D gives "TQ==".
      out += j <= n ? kAlphabet[(v >> (18 - 6 * j)) & 63] : '=';
    }
  }
  return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
  text = trim(text);
  // Empty text passes and decodes to an empty string, not to nothing.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    // Only the last group may be short; an '=' anywhere else reaches sextet and is refused.
    const std::size_t chars = i + 4 == text.size() ? 4 - pad : 4;  // meaningful characters
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const int s = j < chars ? sextet(text[i + j]) : 0;
      if (s < 0) return std::nullopt;
      v = v << 6 | static_cast<std::uint32_t>(s);
    }
    // A padded group must leave its unused bits zero, so that every value has one spelling.
    if ((chars == 2 && (v & 0xFFFF) != 0) || (chars == 3 && (v & 0xFF) != 0)) return std::nullopt;
    // One byte fewer than characters: "TQ==" makes v 0x4D0000 and yields only 0x4D.
    for (std::size_t j = 0; j + 1 < chars; ++j) {
      out += static_cast<char>((v >> (16 - 8 * j)) & 0xFF);
    }
  }
  return out;
}

}  // namespace eng

// name_index.hpp -- asset ids by name. Sprites, fonts and sounds are looked up by name at every
// draw or play: the transparent hash finds a string_view without making a string, and a name
// written as a literal finds its id again without reading its text at all (NameIds).
#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace eng {

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameIndex = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

// 64-bit FNV-1a of a name's text, worked out as the program is compiled for a literal.
constexpr std::uint64_t name_hash(std::string_view s) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return h;
}

// An asset's name as the code gives it. A string literal is known to be one: its text lies in
// the program and never changes, and its hash is worked out as the program is compiled. Any
// other text (a pointer, a string) is taken as it comes. A conditional between two literals of
// the same length is not a literal to the compiler: write it as two lookups.
class AssetName {
 public:
  template <std::size_t N>
  consteval AssetName(const char (&text)[N])
      : text_(text, std::char_traits<char>::length(text)), key_(name_hash(text_)), literal_(true) {}
  template <class T>
    requires(std::convertible_to<const T&, std::string_view> && !std::is_array_v<T>)
  AssetName(const T& text) : text_(text), key_(place_hash(text_.data())) {}

  // A writable buffer is never taken for a literal.
  template <std::size_t N>
  AssetName(char (&text)[N]) : AssetName(static_cast<const char*>(text)) {}

  constexpr std::string_view text() const { return text_; }
  constexpr bool literal() const { return literal_; }
  // Where NameIds starts looking for it: the text's hash for a literal, its place otherwise.
  constexpr std::uint64_t key() const { return key_; }

 private:
  static std::uint64_t place_hash(const char* p) {
    const auto at = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    return at * 0x9e3779b97f4a7c15ull >> 32;
  }
  std::string_view text_;
  std::uint64_t key_;
  bool literal_ = false;
};

// Ids of names already looked up, kept by where each name's text lies and how long it is. A
// literal found there is the same name, for its text never changes; any other text found
// there must still be compared with the name its id stands for, since its buffer may have been
// written over since. Up to kSlots / 2 names are kept; later ones are simply not kept.
class NameIds {
 public:
  static constexpr std::size_t kSlots = 1024;

  // The id kept for a name's text at this place, or -1.
  int find(const AssetName& n) const {
    const char* text = n.text().data();
    const std::size_t size = n.text().size();
    for (std::size_t i = n.key() % kSlots;; i = (i + 1) % kSlots) {
      const Slot& s = slots_[i];
      if (s.text == text && s.size == size) return s.id;
      if (!s.text) return -1;
    }
  }
  // Keeps (or replaces) the id of a name's text at its place.
  void keep(const AssetName& n, int id);
  void clear();

 private:
  struct Slot {
    const char* text = nullptr;  // null: empty
    std::size_t size = 0;
    int id = -1;
  };
  std::array<Slot, kSlots> slots_{};
  std::size_t used_ = 0;
};

}  // namespace eng

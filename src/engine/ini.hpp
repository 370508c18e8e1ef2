// ini.hpp -- INI text files: a parser that shrugs off damage, lookups, edits that keep the
// file's order, and the text written back.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Reading rules:
// - "[name]" opens a section; "key=value" (split at the first '=') adds a key to it; spaces
//   around names and values are trimmed, CRLF and a leading UTF-8 byte-order mark are fine.
// - A value wrapped in double quotes loses that one pair of quotes.
// - Blank lines, lines starting with ';' or '#', lines that are none of the above and keys
//   before the first section are skipped (and so are gone from the rewritten text).
// - A section that appears twice is one section; for a key that appears twice in a section
//   the first value wins, on reading and on rewriting (the later ones are dropped).
// Section names and keys are plain names (no '=', ']' or line breaks, no surrounding spaces);
// values hold no line breaks.
class IniFile {
 public:
  static IniFile parse(std::string_view text);
  // The parsed file; a missing or unreadable file gives an empty IniFile.
  static IniFile load(const std::string& path);

  bool has_section(std::string_view section) const;
  bool has_key(std::string_view section, std::string_view key) const;
  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // Replaces the key's value in place, or appends the key (and its section) at the end.
  void set(std::string_view section, std::string_view key, std::string_view value);
  // The section's keys in file order; empty for a missing section.
  std::vector<std::string> keys(std::string_view section) const;

  // Sections and keys in order, one blank line between sections, LF line ends. Values that
  // would not read back as they are (surrounding spaces, or wrapped in quotes) are quoted.
  std::string serialize() const;

 private:
  struct Entry {
    std::string key, value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    Entry* find(std::string_view key);
    const Entry* find(std::string_view key) const;
  };
  Section* find(std::string_view name);
  const Section* find(std::string_view name) const;
  Section& section(std::string_view name);  // found or appended

  std::vector<Section> sections_;
};

}  // namespace eng

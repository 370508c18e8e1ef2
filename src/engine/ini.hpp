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
//   around names and values are trimmed; LF, CRLF and a bare CR all end a line, and a leading
//   UTF-8 byte-order mark is fine.
// - A value wrapped in double quotes loses that one pair of quotes.
// - Blank lines and lines starting with ';' or '#' are skipped.
// - What cannot be read is damage, skipped too (and so gone from the rewritten text): NUL
//   bytes (dropped wherever they are, as a crash can leave them), lines that are none of the
//   above, keys before the first section, names holding control bytes (the keys after such a
//   section name with it), text after a section's closing bracket.
// - A section that appears twice is one section; for a key that appears twice in a section
//   the first value wins, on reading and on rewriting (the later ones are dropped, as damage).
// Section names and keys are plain names (no '=', '[', ']', control bytes or line breaks, no
// surrounding spaces); values hold no line breaks.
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
  // Removes the key, if it is there.
  void erase(std::string_view section, std::string_view key);
  // The section's keys in file order; empty for a missing section.
  std::vector<std::string> keys(std::string_view section) const;
  // Whether the parsed text had no damage: everything in it but comments and blank lines was
  // read. True for a file made in memory.
  bool intact() const { return intact_; }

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
  bool intact_ = true;
};

}  // namespace eng

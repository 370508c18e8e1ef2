/*
 * Reads INI text into an ordered list of sections, each with its ordered list of entries, and
 * writes it back. Parsing cuts the text into trimmed lines and files each key under the section
 * last opened, clearing intact_ whenever something is dropped. Lookups and edits search these
 * lists from the front. serialize() quotes just the values that parse() would otherwise change.
 */
#include "engine/ini.hpp"

#include "engine/atomic_file.hpp"

namespace eng {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// The size test keeps a lone '"' from counting as both the opening and the closing quote.
bool is_quoted(std::string_view v) { return v.size() >= 2 && v.front() == '"' && v.back() == '"'; }

// A section or key name as the game writes them: something, with no byte that could break a
// line or the file's syntax.
bool is_plain_name(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would pass for control
    // bytes without the cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '=' || c == '[' || c == ']') return false;
  }
  return true;
}

}  // namespace

IniFile::Entry* IniFile::Section::find(std::string_view key) {
  for (Entry& e : entries) {
    if (e.key == key) return &e;
  }
  return nullptr;
}

const IniFile::Entry* IniFile::Section::find(std::string_view key) const {
  return const_cast<Section*>(this)->find(key);
}

IniFile::Section* IniFile::find(std::string_view name) {
  for (Section& s : sections_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const IniFile::Section* IniFile::find(std::string_view name) const {
  return const_cast<IniFile*>(this)->find(name);
}

IniFile::Section& IniFile::section(std::string_view name) {
  if (Section* s = find(name)) return *s;
  // Appending can move the sections, so a Section pointer or reference taken earlier no longer
  // holds after this. parse() takes `current` anew at each section line.
  sections_.push_back(Section{std::string(name), {}});
  return sections_.back();
}

IniFile IniFile::parse(std::string_view input) {
  if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
  IniFile ini;
  // Declared out here because `input`, and every line cut from it, may be a view into this string
  // until the loop ends.
  std::string without_nuls;
  if (input.find('\0') != std::string_view::npos) {
    ini.intact_ = false;
    for (const char c : input) {
      if (c != '\0') without_nuls += c;
    }
    input = without_nuls;
  }
  std::string_view text = input;
  Section* current = nullptr;  // null before the first section and after a broken section line
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = trim(text.substr(0, end));
    const bool crlf = end != std::string_view::npos && text.substr(end).starts_with("\r\n");
    // With "a=1\r\nb=2", end is 3 and 5 characters go, leaving "b=2". On a last line without a
    // line end all the rest goes, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + (crlf ? 2 : 1));

    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      const std::string_view name = close == std::string_view::npos ? "" : trim(line.substr(1, close - 1));
      const bool readable = is_plain_name(name);
      // A missing ']' gives an empty name, which is not readable, so close + 1 is worked out only
      // for a bracket that was found. For "[a] x" close is 2 and the size 5: section a still
      // opens, but the text counts as damaged.
      if (!readable || close + 1 != line.size()) ini.intact_ = false;
      current = readable ? &ini.section(name) : nullptr;
      continue;
    }
    const std::size_t eq = line.find('=');
    const std::string_view key = trim(line.substr(0, eq));
    std::string_view value = eq == std::string_view::npos ? "" : trim(line.substr(eq + 1));
    // The null test must come first, as the last test goes through current. Refusing a key that is
    // already there makes the first value win.
    if (current == nullptr || eq == std::string_view::npos || !is_plain_name(key) ||
        current->find(key) != nullptr) {
      ini.intact_ = false;
      continue;
    }
    // The value was trimmed before this, so spaces inside the quotes survive.
    if (is_quoted(value)) value = value.substr(1, value.size() - 2);
    current->entries.push_back(Entry{std::string(key), std::string(value)});
  }
  return ini;
}

IniFile IniFile::load(const std::string& path) {
  const std::optional<std::string> text = read_file(path);
  // When read_file gives nothing, intact() is true, just as for an empty file.
  return text ? parse(*text) : IniFile();
}

bool IniFile::has_section(std::string_view section) const { return find(section) != nullptr; }

bool IniFile::has_key(std::string_view section, std::string_view key) const {
  const Section* s = find(section);
  return s != nullptr && s->find(key) != nullptr;
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
  const Section* s = find(section);
  const Entry* e = s ? s->find(key) : nullptr;
  if (e == nullptr) return std::nullopt;
  return e->value;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = this->section(section);
  if (Entry* e = s.find(key)) {
    e->value = value;
  } else {
    s.entries.push_back(Entry{std::string(key), std::string(value)});
  }
}

void IniFile::erase(std::string_view section, std::string_view key) {
  if (Section* s = find(section)) {
    std::erase_if(s->entries, [&](const Entry& e) { return e.key == key; });
  }
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = find(section)) {
    for (const Entry& e : s->entries) out.push_back(e.key);
  }
  return out;
}

std::string IniFile::serialize() const {
  std::string out;
  for (const Section& s : sections_) {
    if (!out.empty()) out += '\n';
    out += '[' + s.name + "]\n";
    for (const Entry& e : s.entries) {
      // A value "x" that has quotes of its own is written as ""x"", from which parse() takes the
      // outer pair and gets "x" back.
      const bool quote = trim(e.value) != e.value || is_quoted(e.value);
      out += e.key + '=' + (quote ? '"' + e.value + '"' : e.value) + '\n';
    }
  }
  return out;
}

}  // namespace eng

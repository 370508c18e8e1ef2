/*
 * Turns a run's text into a Run and back. parse_run first checks the size, the first line and the
 * last line, then walks the lines through four stages: header, events, figures and end. RunReader
 * takes the header and figure lines and fills the Run it was given, while events go through the
 * input script's own parser. format_run writes the lines in an order parse_run accepts, and
 * read_run_file adds the file reading and puts the path in front of parse errors.
 */
#include "app/run.hpp"

#include <charconv>

#include "build_id.hpp"
#include "engine/atomic_file.hpp"
#include "engine/printable.hpp"
#include "game/core/save_file.hpp"

namespace app {

namespace {

constexpr std::string_view kFirstLine = "# yatai-crane run 1";
constexpr std::string_view kEndLine = "# end";
// The limit is also spelled out in parse_run's message, so the two must change together.
constexpr size_t kMaxLine = 4096;
// A ticket or a challenge: a server's token, of these characters.
constexpr size_t kMaxToken = 512;

// No space or line break is in the set, so a token stays one word of its line when format_run
// writes it back. An empty string is refused.
bool token(std::string_view s) {
  if (s.empty() || s.size() > kMaxToken) return false;
  for (const char c : s) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    c == '.' || c == '_' || c == ':' || c == '+' || c == '/' || c == '=' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The digits test refuses signs and spaces, and from_chars then refuses overflow:
// 18446744073709551615 passes, one more does not.
bool seed_number(std::string_view s, std::uint64_t& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// A stored number, as the save file holds them: whole, 0 to a billion.
bool stored(std::string_view s, double& out) {
  // A billion is far below 2^53, so the conversion to double loses nothing.
  long long n;
  if (!whole_number(s, 0, static_cast<long long>(game::kMaxSaveValue), n)) return false;
  out = static_cast<double>(n);
  return true;
}

// `name=VALUE` words, each name once in this order.
bool named_values(const std::vector<std::string_view>& w, size_t from,
                  std::initializer_list<std::string_view> names, std::vector<std::string_view>& values) {
  // The values handed back are views into the line's text, so they must not be kept longer than
  // it.
  if (w.size() != from + names.size()) return false;
  values.clear();
  size_t i = from;
  for (const std::string_view name : names) {
    const std::string_view word = w[i++];
    // The length test comes first so that word[name.size()] exists. For the name x, x=12 gives 12
    // and y=12 is refused, while x= gives an empty value and leaves it to the caller's number
    // check.
    if (word.size() <= name.size() || word.substr(0, name.size()) != name || word[name.size()] != '=')
      return false;
    values.push_back(word.substr(name.size() + 1));
  }
  return true;
}

// The header and figures lines: what each says, or false when it says nothing it may.
class RunReader {
 public:
  explicit RunReader(Run& run) : run_(run) {}

  // Header lines may come in any order. A line with an unknown key, a bad value or a repeated
  // single-use key ends in false. once may already have marked the key by then, which does not
  // matter because parse_run gives up at the first refusal.
  bool header(const std::vector<std::string_view>& w) {
    const std::string_view key = w.size() >= 2 ? w[1] : std::string_view();
    const bool pair = w.size() == 3;
    long long n, h;
    std::vector<std::string_view> v;
    if (key == "build" && pair && once(0) && token(w[2])) {
      run_.build = std::string(w[2]);
    } else if (key == "seed" && pair && once(1)) {
      return seed_number(w[2], run_.seed);
    } else if (const size_t x = pair ? w[2].find('x') : std::string_view::npos;
               key == "display" && x != std::string_view::npos && once(2) &&
               whole_number(w[2].substr(0, x), 16, 8192, n) && whole_number(w[2].substr(x + 1), 16, 8192, h)) {
      // 1280x720 splits at index 4 into 1280 and 720; each side has to lie between 16 and 8192.
      run_.display_w = static_cast<int>(n);
      run_.display_h = static_cast<int>(h);
    } else if (key == "boot" && pair && once(3) && (w[2] == "phone" || w[2] == "desktop")) {
      run_.desktop_boot = w[2] == "desktop";
    } else if (key == "services" && pair && once(4) && (w[2] == "on" || w[2] == "off")) {
      run_.services = w[2] == "on";
    } else if (key == "save" && once(5) &&
               named_values(w, 2, {"tutorial", "tutorialrecov", "idioma", "sonido", "musica"}, v)) {
      RunSettings& s = run_.settings;
      return stored(v[0], s.tutorial) && stored(v[1], s.tutorialrecov) && stored(v[2], s.idioma) &&
             stored(v[3], s.sonido) && stored(v[4], s.musica);
    } else if (key == "carried" && w.size() >= 3 && w[2] == "reinicio" && once(6) &&
               named_values(w, 3, {"inicio", "x", "y", "alto", "transi", "cambio"}, v)) {
      // The values are gathered in a local so that carried is set only once all six are in range.
      RunCarried c;
      long long inicio, cambio;
      if (!whole_number(v[0], 0, 1, inicio) || !bounded_number(v[1], kMaxTouch, c.x) ||
          !bounded_number(v[2], kMaxTouch, c.y) || !bounded_number(v[3], kMaxTouch, c.alto) ||
          !bounded_number(v[4], kMaxTouch, c.transi) || !whole_number(v[5], 0, 1, cambio))
        return false;
      c.inicio = static_cast<int>(inicio);
      c.cambio = static_cast<int>(cambio);
      run_.carried = c;
    } else if (key == "held" && w.size() == 4 && w[2] == "key" && whole_number(w[3], 0, 255, n)) {
      // held lines do not call once, since a run may begin with several keys or pointers down.
      run_.held_keys.push_back(static_cast<int>(n));
    } else if (key == "held" && w.size() == 6 && w[2] == "pointer") {
      eng::Input::Pointer p{};
      if (!bounded_number(w[3], kMaxTouch, p.x) || !bounded_number(w[4], kMaxTouch, p.y) ||
          !whole_number(w[5], 0, kMaxPointer, n))
        return false;
      p.id = static_cast<int>(n);
      run_.held_pointers.push_back(p);
    } else if (key == "ticket" && pair && once(7) && token(w[2])) {
      run_.ticket = std::string(w[2]);
    } else if (key == "challenge" && pair && once(8) && token(w[2])) {
      run_.challenge = std::string(w[2]);
    } else {
      return false;
    }
    return true;
  }
  // The header lines every run has.
  bool header_complete() const {
    // Bits 0 to 5 are build, seed, display, boot, services and save. The carried, held, ticket and
    // challenge lines are optional.
    for (int k = 0; k <= 5; ++k)
      if (!(seen_ & (1u << k))) return false;
    return true;
  }

  // The figures, in their order: frames, points, pieces, perfect, orders; `error` says why not.
  bool figure(const std::vector<std::string_view>& w, std::string& error) {
    // figures_ is both the count read so far and the index of the name expected next: after frames
    // and points it is 2, and only pieces is accepted.
    static constexpr std::string_view kNames[] = {"frames", "points", "pieces", "perfect", "orders"};
    if (figures_ >= 5 || w.size() != 3 || w[1] != kNames[figures_]) {
      error = figures_ < 5 ? "expected \"# " + std::string(kNames[figures_]) + " N\"" : "expected \"# end\"";
      return false;
    }
    if (figures_ == 0) {
      long long n;
      if (!whole_number(w[2], 1, kMaxFrame, n)) {
        error = "needs a number of frames";
        return false;
      }
      // Such a number is well formed but over the limit. parse_run looks for this message's
      // opening words, "too long", to report it without calling the run malformed, so keep them in
      // step.
      if (n > kMaxRunFrames) {
        error = "too long: " + std::to_string(n) + " frames, more than 2 hours (" +
                std::to_string(kMaxRunFrames) + ")";
        return false;
      }
      run_.figures.frames = static_cast<long>(n);
    } else {
      // frames took index 0 and is stored above, so index 1, points, goes through f[0].
      double* const f[] = {&run_.figures.points, &run_.figures.pieces, &run_.figures.perfect,
                           &run_.figures.orders};
      if (!stored(w[2], *f[figures_ - 1])) {
        error = "needs a whole number, 0 to a billion";
        return false;
      }
    }
    ++figures_;
    return true;
  }
  bool figures_complete() const { return figures_ == 5; }

 private:
  // Marks key k as seen and returns true only the first time. The numbers are bit positions in
  // seen_, and header_complete relies on 0 to 5 being the required lines.
  bool once(int k) {
    if (seen_ & (1u << k)) return false;
    seen_ |= 1u << k;
    return true;
  }

  Run& run_;
  unsigned seen_ = 0;
  int figures_ = 0;
};

}  // namespace

const char* build_id() { return YATAI_BUILD_ID; }

std::optional<Run> parse_run(std::string_view text, std::string& error) {
  if (text.size() > kMaxRunBytes) {
    error = "larger than 1 MB";
    return std::nullopt;
  }
  // The character after the first line is checked too, so a text that starts with "# yatai-crane
  // run 10" is refused.
  if (text.substr(0, kFirstLine.size()) != kFirstLine ||
      (text.size() > kFirstLine.size() && text[kFirstLine.size()] != '\n' && text[kFirstLine.size()] != '\r')) {
    error = "not a run of this game (its first line is not \"" + std::string(kFirstLine) + "\")";
    return std::nullopt;
  }
  // Cut short anywhere, a run has lost its last line.
  std::string_view body = text;
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
  // The end mark has to fill a line of its own, so the character before it must be a line break.
  // Trailing line breaks were removed above and make no difference.
  if (body.size() < kEndLine.size() || body.substr(body.size() - kEndLine.size()) != kEndLine ||
      (body.size() > kEndLine.size() && body[body.size() - kEndLine.size() - 1] != '\n')) {
    error = "truncated: it does not end with its figures and \"# end\"";
    return std::nullopt;
  }

  Run run;
  RunReader reader(run);
  enum { Header, Events, Figures, End } part = Header;
  long line_no = 0;
  // body has no final line break, so for the last line eol is body.size(), at becomes one past it
  // and the loop ends.
  for (size_t at = 0; at <= body.size();) {
    size_t eol = body.find('\n', at);
    if (eol == std::string_view::npos) eol = body.size();
    std::string_view line = body.substr(at, eol - at);
    at = eol + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto fail = [&](const std::string& why) {
      error = "malformed: line " + std::to_string(line_no) + ": " + why;
      return std::nullopt;
    };
    if (line.size() > kMaxLine) return fail("longer than 4096 bytes");
    if (line_no == 1) continue;
    if (part == End) return fail("nothing may follow \"# end\"");
    const std::vector<std::string_view> w = line_words(line);
    if (!w.empty() && w[0] == "#") {
      // A frames line closes the header as well as the events, so a run without events is
      // accepted.
      if (part != Figures && w.size() == 3 && w[1] == "frames") {
        if (!reader.header_complete()) return fail("the header lacks a line every run has");
        part = Figures;
      }
      if (part == Figures) {
        if (w.size() == 2 && w[1] == "end" && reader.figures_complete()) {
          part = End;
          continue;
        }
        std::string why;
        if (!reader.figure(w, why)) {
          if (why.rfind("too long", 0) != 0) return fail(why);
          error = why;
          return std::nullopt;
        }
      } else if (part == Events || !reader.header(w)) {
        // After the first event a comment line other than frames is refused, even one the header
        // would have taken.
        return fail("not a header line of a run: \"" + eng::printable(line) + "\"");
      }
      continue;
    }
    if (part == Figures) return fail("an event after the figures");
    if (part == Header && !reader.header_complete()) return fail("the header lacks a line every run has");
    part = Events;
    ScriptEvent e;
    ScriptHeader ignored;
    std::string why;
    if (parse_script_line(line, line_no, e, ignored, why) != LineResult::Event) {
      error = "malformed: " + (why.empty() ? "line " + std::to_string(line_no) + ": blank" : why);
      return std::nullopt;
    }
    // Events on the same frame are allowed and keep their order. Since frames never go back,
    // checking only the last event against the run's length after the loop covers them all.
    if (!run.events.empty() && e.frame < run.events.back().frame) return fail("an event out of frame order");
    run.events.push_back(e);
  }
  if (part != End) {
    error = "truncated: it does not end with its figures and \"# end\"";
    return std::nullopt;
  }
  if (!run.events.empty() && run.events.back().frame > run.figures.frames) {
    error = "malformed: an event at frame " + std::to_string(run.events.back().frame) +
            ", after the run's last frame " + std::to_string(run.figures.frames);
    return std::nullopt;
  }
  return run;
}

// Nothing is checked here: a ticket containing a space would be written as two words, which
// parse_run refuses.
std::string format_run(const Run& r) {
  std::string out = std::string(kFirstLine) + "\n";
  const auto line = [&](const std::string& text) { out += "# " + text + "\n"; };
  line("build " + r.build);
  line("seed " + std::to_string(r.seed));
  line("display " + std::to_string(r.display_w) + "x" + std::to_string(r.display_h));
  line(std::string("boot ") + (r.desktop_boot ? "desktop" : "phone"));
  line(std::string("services ") + (r.services ? "on" : "off"));
  const RunSettings& s = r.settings;
  line("save tutorial=" + number_text(s.tutorial) + " tutorialrecov=" + number_text(s.tutorialrecov) +
       " idioma=" + number_text(s.idioma) + " sonido=" + number_text(s.sonido) +
       " musica=" + number_text(s.musica));
  if (const auto& c = r.carried) {
    line("carried reinicio inicio=" + std::to_string(c->inicio) + " x=" + number_text(c->x) +
         " y=" + number_text(c->y) + " alto=" + number_text(c->alto) + " transi=" + number_text(c->transi) +
         " cambio=" + std::to_string(c->cambio));
  }
  for (const int k : r.held_keys) line("held key " + std::to_string(k));
  for (const eng::Input::Pointer& p : r.held_pointers)
    line("held pointer " + number_text(p.x) + " " + number_text(p.y) + " " + std::to_string(p.id));
  if (!r.ticket.empty()) line("ticket " + r.ticket);
  if (!r.challenge.empty()) line("challenge " + r.challenge);
  for (const ScriptEvent& e : r.events) out += script_line(e);
  // The five figures must keep this order, because RunReader::figure accepts no other.
  line("frames " + std::to_string(r.figures.frames));
  line("points " + number_text(r.figures.points));
  line("pieces " + number_text(r.figures.pieces));
  line("perfect " + number_text(r.figures.perfect));
  line("orders " + number_text(r.figures.orders));
  out += std::string(kEndLine) + "\n";
  return out;
}

// The cap equals parse_run's own size limit. read_problem is given the path itself, so only parse
// errors need it added.
std::optional<Run> read_run_file(const std::string& path, std::string& error) {
  const eng::FileRead file = eng::read_file_capped(path, kMaxRunBytes);
  if (file.status != eng::ReadStatus::Ok) {
    error = eng::read_problem(path, file, kMaxRunBytes);
    return std::nullopt;
  }
  std::optional<Run> run = parse_run(file.bytes, error);
  if (!run) error = eng::printable(path) + ": " + error;
  return run;
}

}  // namespace app

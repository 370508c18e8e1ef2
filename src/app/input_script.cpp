/*
 * Turns input scripts, one event a line, into ScriptEvent values and back into text. Text passes
 * from read_line through line_words to parse_script_line, with next_event skipping blank and
 * comment lines and filling the header on the way. parse_input_script gathers a whole text and
 * sorts it by frame. ScriptReader must be opened first: that checks the input to its end and
 * decides whether events_at streams from the file or walks a sorted list. Failures come back as a
 * false or empty result, with the reason in a string the caller supplies.
 */
#include "app/input_script.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/input.hpp"

namespace app {

namespace {

// Lines longer than this are no script lines (and are never held whole).
constexpr size_t kMaxLine = 4096;

// A recording's comment (`# seed S`, `# display WxH`, `# start title|play`, `# lang en|es`,
// `# frames N`) fills the header; any other comment, like one of those with a value out of
// range, is only a comment.
void header_comment(const std::vector<std::string_view>& w, ScriptHeader& h) {
  // The "#" must stand as a word of its own: "# seed 7" is taken, while "#seed 7" has two words
  // and stays a plain comment.
  if (w.size() != 3 || w[0] != "#") return;
  const std::string_view v = w[2];
  long long n, dw, dh;
  if (w[1] == "seed" && whole_number(v, 0, std::numeric_limits<long long>::max(), n)) {
    h.seed = static_cast<unsigned long long>(n);
  } else if (const size_t x = v.find('x'); w[1] == "display" && x != std::string_view::npos &&
                                           whole_number(v.substr(0, x), 16, 8192, dw) &&
                                           whole_number(v.substr(x + 1), 16, 8192, dh)) {
    h.display_w = static_cast<int>(dw);
    h.display_h = static_cast<int>(dh);
  } else if (w[1] == "start" && (v == "title" || v == "play")) {
    h.start_play = v == "play";
  } else if (w[1] == "frames" && whole_number(v, 1, kMaxFrame, n)) {
    h.frames = static_cast<long>(n);
  } else if (w[1] == "lang" && (v == "en" || v == "es")) {
    h.lang = std::string(v);
  }
}

// Reads one line of at most kMaxLine bytes (without its newline and a trailing CR). False at
// the end of the input; `too_long` for a longer line, which is not read on.
bool read_line(std::istream& in, std::string& line, bool& too_long) {
  // Two bytes over the limit leave room for a trailing CR and the terminating null, so a line of
  // exactly 4096 bytes ending in CRLF still fits.
  char buf[kMaxLine + 2];
  in.getline(buf, sizeof buf);
  const auto n = static_cast<size_t>(in.gcount());
  too_long = false;
  // End of input is tested before failure because reading at the very end sets both flags. A last
  // line without a newline arrives here with n above 0 and is still returned.
  if (in.eof()) {
    if (n == 0) return false;
    line.assign(buf, n);
  } else if (in.fail()) {
    // A read error looks like the end of the input here; next_line_event tells the two apart by
    // checking bad() afterwards.
    if (in.bad()) return false;
    too_long = true;  // the buffer filled before the line ended
    return true;
  } else {
    // gcount includes the newline that getline took out but did not store, so a blank line has n
    // == 1 and gives an empty string.
    line.assign(buf, n - 1);  // without the newline
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  too_long = line.size() > kMaxLine;
  return true;
}

}  // namespace

// The digit check comes first because from_chars alone would accept a minus sign. A number too big
// for long long fails through `ec`, and `out` keeps its old value on any failure. With lo 0 and hi
// 255, "007" gives 7 and "256" is refused.
bool whole_number(std::string_view s, long long lo, long long hi, long long& out) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// from_chars also reads "inf" and "nan". A NaN would slip past the limit comparison, which is
// false for it, hence the separate isfinite test. Exponents are accepted: "1e3" is 1000.
bool bounded_number(std::string_view s, double limit, double& out) {
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || std::fabs(v) > limit)
    return false;
  out = v;
  return true;
}

// The words are views into `line`, so the text behind it must outlive them. Runs of spaces and
// tabs count as one gap, and no empty word is produced, which lets callers look at w[0][0].
std::vector<std::string_view> line_words(std::string_view line) {
  std::vector<std::string_view> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) w.push_back(line.substr(start, i - start));
  }
  return w;
}

std::string number_text(double v) {
  // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of room
  // here.
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// The number of words and the second word choose the form. "120 touch 40 7.5 down 2" has six words
// and gives frame 120, TouchDown, x 40, y 7.5 and pointer 2 in `code`. `e` may be partly filled
// when an error is returned.
LineResult parse_script_line(std::string_view line, long line_no, ScriptEvent& e,
                             ScriptHeader& header, std::string& error) {
  const std::vector<std::string_view> w = line_words(line);
  auto fail = [&](const std::string& why) {
    error = "input line " + std::to_string(line_no) + ": " + why + ": \"" + std::string(line) + "\"";
    return LineResult::Error;
  };
  if (w.empty()) return LineResult::Nothing;
  if (w[0][0] == '#') {
    header_comment(w, header);
    return LineResult::Nothing;
  }
  long long n;
  // Starting from a fresh Key event means both key forms need not set the kind, and a touch
  // without a sixth word keeps pointer 0.
  e = ScriptEvent{ScriptEvent::Key, 0};
  if (!whole_number(w[0], 1, kMaxFrame, n)) return fail("needs a frame number, 1 to " + std::to_string(kMaxFrame));
  e.frame = static_cast<long>(n);
  const auto up_down = [](std::string_view s) { return s == "down" || s == "up"; };
  if (w.size() == 2 && up_down(w[1])) {
    e.code = eng::kKeyUp;
    e.down = w[1] == "down";
  } else if (w.size() == 2 && w[1] == "away") {
    e.kind = ScriptEvent::Away;
  } else if (w.size() == 4 && w[1] == "key") {
    if (!whole_number(w[2], 0, 255, n)) return fail("needs a key code 0..255");
    if (!up_down(w[3])) return fail("needs down or up");
    e.code = static_cast<int>(n);
    e.down = w[3] == "down";
  } else if ((w.size() == 5 || w.size() == 6) && (w[1] == "touch" || w[1] == "pointer")) {
    e.pixels = w[1] == "pointer";
    if (!bounded_number(w[2], kMaxTouch, e.x) || !bounded_number(w[3], kMaxTouch, e.y))
      return fail(e.pixels ? "needs pointer X Y in display pixels, within 100000"
                           : "needs touch X Y in stage units, within 100000");
    if (w[4] == "down") {
      e.kind = ScriptEvent::TouchDown;
    } else if (w[4] == "move") {
      e.kind = ScriptEvent::TouchMove;
    } else if (w[4] == "up") {
      e.kind = ScriptEvent::TouchUp;
    } else {
      return fail("needs down, move or up");
    }
    if (w.size() == 6) {
      if (!whole_number(w[5], 0, kMaxPointer, n)) return fail("needs a pointer 0..9");
      e.code = static_cast<int>(n);
    }
  } else {
    return fail("expected FRAME down|up, FRAME key CODE down|up, FRAME touch X Y down|move|up or FRAME away");
  }
  return LineResult::Event;
}

std::string script_line(const ScriptEvent& e) {
  std::string line = std::to_string(e.frame);
  const auto touch = [&](const char* phase) {
    line += e.pixels ? " pointer" : " touch";
    line += " " + number_text(e.x) + " " + number_text(e.y);
    line += phase;
    if (e.code != 0) line += " " + std::to_string(e.code);
  };
  switch (e.kind) {
    case ScriptEvent::Key:
      // The Up key takes the short form, so a line "5 key CODE down" naming that key's code is
      // written back as "5 down", which parses to the same event.
      if (e.code != eng::kKeyUp) line += " key " + std::to_string(e.code);
      line += e.down ? " down" : " up";
      break;
    case ScriptEvent::TouchDown: touch(" down"); break;
    case ScriptEvent::TouchMove: touch(" move"); break;
    case ScriptEvent::TouchUp: touch(" up"); break;
    case ScriptEvent::Away: line += " away"; break;
  }
  return line + '\n';
}

namespace {

// The next event of a script, reading on from line `line_no`: nothing at its end; false with
// `error` on a bad line.
bool next_event(std::istream& in, long& line_no, ScriptHeader& header,
                std::optional<ScriptEvent>& event, std::string& error) {
  event.reset();
  std::string line;
  for (bool too_long; read_line(in, line, too_long);) {
    ++line_no;
    if (too_long) {
      error = "input line " + std::to_string(line_no) + ": longer than 4096 bytes";
      return false;
    }
    ScriptEvent e;
    const LineResult r = parse_script_line(line, line_no, e, header, error);
    if (r == LineResult::Error) return false;
    if (r == LineResult::Event) {
      event = e;
      return true;
    }
  }
  return true;
}

// The sort must be stable: a press and a release on the same frame would mean something else if
// they changed places.
void sort_by_frame(std::vector<ScriptEvent>& events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
}

}  // namespace

std::optional<std::vector<ScriptEvent>> parse_input_script(const std::string& text,
                                                           std::string& error) {
  std::vector<ScriptEvent> events;
  ScriptHeader header;
  std::istringstream in(text);
  long line_no = 0;
  for (std::optional<ScriptEvent> e;;) {
    if (!next_event(in, line_no, header, e, error)) return std::nullopt;
    if (!e) break;
    events.push_back(*e);
  }
  sort_by_frame(events);
  return events;
}

bool ScriptReader::next_line_event(std::optional<ScriptEvent>& event, std::string& error) {
  if (!next_event(in_, line_no_, header_, event, error)) {
    error = path_ + ": " + error;
    return false;
  }
  // next_event reports a failed read as a plain end, so without this check a script cut short by
  // an I/O error would pass as complete.
  if (in_.bad()) {
    error = "cannot read input script " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool ScriptReader::open(const std::string& path, std::string& error) {
  path_ = path;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) {
    error = "input script " + path + " is a folder";
    return false;
  }
  in_.open(path, std::ios::binary);
  if (!in_) {
    error = "cannot read input script " + path + ": " + std::strerror(errno);
    return false;
  }
  // A file is checked in a first pass and streamed in a second; a pipe is read once, held.
  const bool rereadable = std::filesystem::is_regular_file(status);
  bool in_order = true;
  long last = 0;
  for (std::optional<ScriptEvent> e;;) {
    if (!next_line_event(e, error)) return false;
    if (!e) break;
    // Equal frames count as ordered: 5, 5, 9 can be streamed, while 5, 9, 7 cannot.
    in_order = in_order && e->frame >= last;
    last = e->frame;
    // What cannot be opened again has to be kept during this single pass.
    if (!rereadable) held_.push_back(*e);
  }
  if (rereadable) {
    in_.close();
    in_.clear();
    in_.open(path, std::ios::binary);
    // The second pass counts lines from the top again, so that its errors name the right line.
    line_no_ = 0;
    if (!in_) {
      error = "cannot read input script " + path + ": " + std::strerror(errno);
      return false;
    }
  }
  streaming_ = rereadable && in_order;
  // Reads the first event ahead; events_at relies on pending_ holding the next event to hand out,
  // or nothing at the end.
  if (streaming_) return next_line_event(pending_, error);
  // Not in frame order: hold the events, sorted.
  for (std::optional<ScriptEvent> e; rereadable;) {
    if (!next_line_event(e, error)) return false;
    if (!e) break;
    held_.push_back(*e);
  }
  in_.close();
  sort_by_frame(held_);
  return true;
}

// Held events are walked with next_, dropping those of frames before `f`. Streamed ones come
// through pending_, and there an event older than `f` is an error, so a caller must not skip a
// frame that has events.
bool ScriptReader::events_at(long f, const std::function<void(const ScriptEvent&)>& apply,
                             std::string& error) {
  if (!streaming_) {
    for (; next_ < held_.size() && held_[next_].frame <= f; ++next_) {
      if (held_[next_].frame == f) apply(held_[next_]);
    }
    return true;
  }
  while (pending_ && pending_->frame <= f) {
    if (pending_->frame < f) {
      error = "input script " + path_ + " changed while it was read";
      return false;
    }
    // The event is applied before the next is read, because that read overwrites pending_. The
    // loop goes on while further events belong to the same frame.
    apply(*pending_);
    if (!next_line_event(pending_, error)) return false;
  }
  return true;
}

}  // namespace app

// input_script.hpp -- the scripted input of a headless run: one event a line,
// `FRAME down|up` (the game button), `FRAME key CODE down|up`,
// `FRAME touch X Y down|move|up [POINTER]` (X, Y in stage units; pointer 0, the mouse or first
// touch, unless given), `FRAME pointer X Y down|move|up [POINTER]` (the same in display
// pixels, as a session's run keeps them), `FRAME away` (the window or page lost the player: the pause page opens
// where it can, and what is held is let go of); `#` starts a comment line. A recording's comments (`# seed S`,
// `# display WxH`, `# start title|play`, `# lang en|es`, and `# frames N` at its end) say
// what the run started from and how long it ran.
#pragma once
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The greatest frame number a script or the command line may name (less where a long is 32
// bits, as in the browser: still over a year of play).
inline constexpr long kMaxFrame = std::numeric_limits<long>::max() < 1'000'000'000'000LL
                                      ? std::numeric_limits<long>::max()
                                      : static_cast<long>(1'000'000'000'000LL);
// Touches lie within this many stage units of the stage's origin.
inline constexpr double kMaxTouch = 100'000;
inline constexpr int kMaxPointer = 9;

struct ScriptEvent {
  enum Kind { Key, TouchDown, TouchMove, TouchUp, Away } kind;
  long frame;
  int code = 0;      // key code, or the touch's pointer
  bool down = false; // key state
  double x = 0, y = 0;  // touch, stage units
  bool pixels = false;  // the touch's x, y are display pixels (a `pointer` line)
};

// What a recording started from; a replay takes these unless its command line says otherwise.
struct ScriptHeader {
  std::optional<unsigned long long> seed;
  std::optional<int> display_w, display_h;
  std::optional<bool> start_play;
  std::string lang;  // empty: not given
  std::optional<long> frames;  // the run's length
};

// One line of a script: an event, nothing (blank or comment; a header comment fills
// `header`), or an error naming the line.
enum class LineResult { Event, Nothing, Error };
LineResult parse_script_line(std::string_view line, long line_no, ScriptEvent& event,
                             ScriptHeader& header, std::string& error);

// The words of a script line, and its numbers (a run's header reads them alike).
std::vector<std::string_view> line_words(std::string_view line);
// A whole number lo..hi written in plain digits.
bool whole_number(std::string_view s, long long lo, long long hi, long long& out);
// A decimal number within +-limit.
bool bounded_number(std::string_view s, double limit, double& out);
// The fewest digits that read back as exactly `v`.
std::string number_text(double v);

// The event as its script line, newline included, which parse_script_line reads back as the
// very same event (numbers in the fewest digits that read back exactly).
std::string script_line(const ScriptEvent& e);

// Parses a whole script text into its events in frame order (events of one frame keep the
// script's order). A malformed line gives nothing and sets `error` naming its number.
std::optional<std::vector<ScriptEvent>> parse_input_script(const std::string& text,
                                                           std::string& error);

// A script file read line by line: it is checked whole when opened, then its events are handed
// out frame by frame without holding the file (a script not in frame order is held as events).
class ScriptReader {
 public:
  // Reads and checks the script at `path`; false with a one-line `error`.
  bool open(const std::string& path, std::string& error);
  const ScriptHeader& header() const { return header_; }
  // Hands every event of frame `f` to `apply`, in the script's order. Frames are asked for in
  // increasing order. False with `error` if the file no longer reads as it did.
  bool events_at(long f, const std::function<void(const ScriptEvent&)>& apply, std::string& error);

 private:
  // The next event of the file, or nothing at its end; false on a bad line.
  bool next_line_event(std::optional<ScriptEvent>& event, std::string& error);

  std::string path_;
  ScriptHeader header_;
  std::ifstream in_;
  long line_no_ = 0;
  bool streaming_ = false;
  std::optional<ScriptEvent> pending_;  // streaming: the first event not yet handed out
  std::vector<ScriptEvent> held_;       // not streaming: every event, in frame order
  size_t next_ = 0;
};

}  // namespace app

#include "app/input_script.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/input.hpp"

namespace app {

namespace {

bool number(const std::string& s, double& out) {
  std::istringstream in(s);
  in >> out;
  return !in.fail() && in.eof() && std::isfinite(out);
}

bool whole(const std::string& s, long& out) {
  double d;
  if (!number(s, d) || d != std::floor(d)) return false;
  out = static_cast<long>(d);
  return true;
}

}  // namespace

std::optional<std::vector<ScriptEvent>> parse_input_script(const std::string& text,
                                                           std::string& error) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty() || w[0][0] == '#') continue;
    auto fail = [&](const char* why) {
      error = "input line " + std::to_string(line_no) + ": " + why + ": " + line;
      return std::nullopt;
    };
    ScriptEvent e{ScriptEvent::Key, 0};
    if (!whole(w[0], e.frame) || e.frame < 1) return fail("needs a frame number, 1 or more");
    if (w.size() == 2 && (w[1] == "down" || w[1] == "up")) {
      e.code = eng::kKeyUp;
      e.down = w[1] == "down";
    } else if (w.size() == 4 && w[1] == "key") {
      long code;
      if (!whole(w[2], code) || code < 0 || code > 255) return fail("needs a key code 0..255");
      if (w[3] != "down" && w[3] != "up") return fail("needs down or up");
      e.code = static_cast<int>(code);
      e.down = w[3] == "down";
    } else if (w.size() == 5 && w[1] == "touch") {
      if (!number(w[2], e.x) || !number(w[3], e.y)) return fail("needs touch X Y in stage units");
      if (w[4] == "down") {
        e.kind = ScriptEvent::TouchDown;
      } else if (w[4] == "move") {
        e.kind = ScriptEvent::TouchMove;
      } else if (w[4] == "up") {
        e.kind = ScriptEvent::TouchUp;
      } else {
        return fail("needs down, move or up");
      }
    } else {
      return fail("expected FRAME down|up, FRAME key CODE down|up or FRAME touch X Y down|move|up");
    }
    events.push_back(e);
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return events;
}

}  // namespace app

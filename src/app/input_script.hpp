// input_script.hpp -- the scripted input of a headless run: one event a line,
// `FRAME down|up` (the game button), `FRAME key CODE down|up`, `FRAME touch X Y down|move|up`
// (X, Y in stage units); `#` starts a comment line.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScriptEvent {
  enum Kind { Key, TouchDown, TouchMove, TouchUp } kind;
  long frame;
  int code = 0;      // key code
  bool down = false; // key state
  double x = 0, y = 0;  // touch, stage units
};

// Parses the script text. A malformed line gives nothing and sets `error` naming its number.
std::optional<std::vector<ScriptEvent>> parse_input_script(const std::string& text,
                                                           std::string& error);

}  // namespace app

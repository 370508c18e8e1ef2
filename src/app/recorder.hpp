// recorder.hpp -- --record: writes the input of a run as an input script that
// `--headless --input` replays exactly. A header comment says what the run started from (seed,
// display size, start, language); then every event the game is given, keyed by the game frame
// whose input sample sees it, touches in stage units. Keying by game frame is what keeps a
// window's replay exact: a hit-stop or a stall holds the game's frames, not the events' order.
//
// The game loop (loop.hpp) opens it with recording_header(o) before the game is made, writes
// every event the game is given, and closes it with the last frame's number at the end.
#pragma once
#include <cstdio>
#include <string>

#include "app/input_script.hpp"
#include "app/options.hpp"

namespace app {

// The header of a recording of a run with these options. A run without a seed is given a
// fresh one here (a recording needs one to be replayed by): call it before the game is made.
ScriptHeader recording_header(Options& o);

class InputRecorder {
 public:
  InputRecorder() = default;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;
  ~InputRecorder();

  // Creates (or empties) FILE and writes the header; false with a one-line `error`.
  bool open(const std::string& path, const ScriptHeader& header, std::string& error);
  bool is_open() const { return file_ != nullptr; }

  // An event sampled by game frame `frame` (World::frame_number() + 1 while it is queued).
  void key(long frame, int code, bool down);
  enum class Touch { Down, Move, Up };
  // A touch at a stage point; pointer 0 is the mouse or the first touch.
  void touch(long frame, double x, double y, Touch phase, int pointer = 0);
  // Writes an event read from a script (a replay that records again) or made by the loop.
  void event(const ScriptEvent& e);

  // Ends the recording of a run of `frames` frames (written as `# frames N`, the replay's
  // length; 0 leaves it out), writes out what is buffered and closes the file; false with
  // `error` if any write failed.
  bool close(long frames, std::string& error);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

}  // namespace app

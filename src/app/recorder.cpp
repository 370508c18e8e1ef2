/*
 * Writes a run's input as text, below comment lines that hold the starting options.
 * recording_header settles the seed, open writes the header, key and touch turn their arguments
 * into events for event to write, and close ends the file. Write errors are not checked on the
 * way, so only close tells whether they happened.
 */
#include "app/recorder.hpp"

#include <cerrno>
#include <cstring>
#include <random>

namespace app {

ScriptHeader recording_header(Options& o) {
  // The mask keeps the seed within 31 bits, and storing it in the options lets the game start from
  // the number the header records.
  if (!o.seed) o.seed = std::random_device{}() & 0x7fffffff;
  ScriptHeader h;
  h.seed = o.seed;
  h.display_w = o.display_w;
  h.display_h = o.display_h;
  h.start_play = o.start_play;
  h.lang = o.lang;
  return h;
}

InputRecorder::~InputRecorder() {
  // With 0 frames the file gets no frames line, and a destructor has no caller to hand an error
  // to.
  std::string ignored;
  close(0, ignored);
}

bool InputRecorder::open(const std::string& path, const ScriptHeader& h, std::string& error) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write recording " + path + ": " + std::strerror(errno);
    return false;
  }
  std::fprintf(file_, "# yatai-crane input recording\n");
  if (h.seed) std::fprintf(file_, "# seed %llu\n", *h.seed);
  if (h.display_w && h.display_h) std::fprintf(file_, "# display %dx%d\n", *h.display_w, *h.display_h);
  if (h.start_play) std::fprintf(file_, "# start %s\n", *h.start_play ? "play" : "title");
  if (!h.lang.empty()) std::fprintf(file_, "# lang %s\n", h.lang.c_str());
  return true;
}

void InputRecorder::key(long frame, int code, bool down) {
  event({ScriptEvent::Key, frame, code, down});
}

void InputRecorder::touch(long frame, double x, double y, Touch phase, int pointer) {
  const auto kind = phase == Touch::Down   ? ScriptEvent::TouchDown
                    : phase == Touch::Move ? ScriptEvent::TouchMove
                                           : ScriptEvent::TouchUp;
  event({kind, frame, pointer, false, x, y});
}

void InputRecorder::event(const ScriptEvent& e) {
  if (file_) std::fputs(script_line(e).c_str(), file_);
}

bool InputRecorder::close(long frames, std::string& error) {
  if (!file_) return true;
  if (frames > 0) std::fprintf(file_, "# frames %ld\n", frames);
  // errno is cleared so that a stale value is not reported, and saved before fclose can change it.
  // EIO stands in when neither call gave a reason.
  errno = 0;
  const bool failed = std::fflush(file_) != 0 || std::ferror(file_) != 0;
  const int why = errno;  // a failed flush says why the writes failed
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (failed || !closed) {
    error = "cannot write recording " + path_ + ": " + std::strerror(why != 0 ? why : errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

}  // namespace app

#include "app/headless.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "app/autoplay.hpp"
#include "app/data_dir.hpp"
#include "app/dump.hpp"
#include "app/errors.hpp"
#include "app/input_script.hpp"
#include "app/play_stats.hpp"
#include "app/recorder.hpp"
#include "app/stop_signals.hpp"

namespace app {

namespace {

// A replay starts as its recording did, unless the command line says otherwise.
void take_header(const ScriptHeader& h, Options& o) {
  if (!o.seed && h.seed) o.seed = h.seed;
  if (!o.display_given && h.display_w && h.display_h) {
    o.display_w = *h.display_w;
    o.display_h = *h.display_h;
  }
  if (!o.start_given && h.start_play) o.start_play = *h.start_play;
  if (o.lang.empty()) o.lang = h.lang;
  if (!o.frames_given && h.frames) o.frames = *h.frames;
}

std::string io_error(const std::string& what, const std::string& path) {
  return "cannot write " + what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

Session::Session(const Options& o) : opts_(o) {
  runtime_ = std::make_unique<Runtime>(opts_, opts_.data_dir.empty() ? default_data_dir() : opts_.data_dir,
                                       opts_.save_dir.empty() ? user_data_dir() : opts_.save_dir,
                                       clock_, input_);
  audio_.resize(static_cast<size_t>(eng::kSamplesPerFrame) * 2);
  runtime_->start();
}

Session::~Session() { world().end_game(); }

void Session::frame() {
  world().frame();
  clock_.advance_frame();
  runtime_->mixer().mix(audio_.data(), eng::kSamplesPerFrame);
  sounds_.clear();
  for (int s : runtime_->mixer().take_started()) sounds_.push_back(runtime_->mixer().name(s));
}

void Session::touch(double x, double y, bool down, int pointer) {
  double px, py;
  world().display().to_display(x, y, px, py);
  input_.pointer_event(pointer, px, py, down);
}

void Session::touch_move(double x, double y, int pointer) {
  double px, py;
  world().display().to_display(x, y, px, py);
  input_.pointer_move(pointer, px, py);
}

void Session::key(int code, bool down) { input_.key_event(code, down); }

void Session::apply(const ScriptEvent& e) {
  switch (e.kind) {
    case ScriptEvent::Key: key(e.code, e.down); break;
    case ScriptEvent::TouchDown: touch(e.x, e.y, true, e.code); break;
    case ScriptEvent::TouchUp: touch(e.x, e.y, false, e.code); break;
    case ScriptEvent::TouchMove: touch_move(e.x, e.y, e.code); break;
  }
}

int run_headless(const Options& given) {
  Options o = given;
  std::string error;
  ScriptReader script;
  if (!o.input.empty()) {
    if (!script.open(o.input, error)) return report_error(error);
    take_header(script.header(), o);
    // The script is read as the game goes: writing over it would lose it.
    std::vector<std::pair<const char*, std::string>> outputs = {{"--dump", o.dump}, {"--record", o.record}};
    for (const Screenshot& shot : o.screenshots) outputs.push_back({"--screenshot", shot.path});
    for (const auto& [option, path] : outputs) {
      std::error_code ec;
      if (!path.empty() && std::filesystem::equivalent(path, o.input, ec)) {
        return report_error(std::string(option) + " " + path + " is the input script");
      }
    }
  }
  if (const std::string past = frames_past_the_end(o); !past.empty()) return report_error(past);
  std::ofstream dump;
  if (!o.dump.empty()) {
    dump.open(o.dump, std::ios::binary | std::ios::trunc);
    if (!dump) return report_error(io_error("dump file", o.dump));
  }
  InputRecorder recorder;
  if (!o.record.empty()) {
    if (!recorder.open(o.record, recording_header(o), error)) return report_error(error);
  }

  const StopSignals stop;
  Session s(o);
  Autoplayer bot;
  if (recorder.is_open()) bot.record_to(&recorder);
  bot.give_up_after(o.give_up);
  PlayStats stats;
  const std::set<long> dump_at(o.dump_at.begin(), o.dump_at.end());
  const auto replay = [&](const ScriptEvent& e) {
    s.apply(e);
    recorder.event(e);
  };
  long ran = 0;
  for (long f = 1; f <= o.frames && !stop.caught(); ++f) {
    if (!script.events_at(f, replay, error)) return report_error(error);
    if (o.autoplay) bot.play(s.world(), s.input());
    s.frame();
    ran = f;
    if (o.autoplay) stats.observe(s.world());
    const bool want_dump = dump.is_open() && (o.dump_every > 0     ? f % o.dump_every == 0
                                              : !dump_at.empty() ? dump_at.count(f) != 0
                                                                 : f == o.frames);
    if (want_dump) {
      dump << dump_frame(s.world(), s.sounds(), o.dump_kinds) << '\n';
      if (!dump) return report_error(io_error("dump file", o.dump));
    }
    for (const Screenshot& shot : o.screenshots) {
      if (shot.frame == f && !eng::write_png(s.canvas().render_last_frame(), shot.path)) {
        return report_error(io_error("screenshot", shot.path));
      }
    }
  }
  if (dump.is_open()) {
    dump.close();
    if (!dump) return report_error(io_error("dump file", o.dump));
  }
  if (!recorder.close(ran, error)) return report_error(error);
  if (stop.caught()) stop.end_by_it();
  if (o.autoplay) {
    errno = 0;
    std::cout << stats.summary(o.frames) << std::flush;
    if (!std::cout) return report_error(std::string("cannot write the summary: ") + std::strerror(errno ? errno : EIO));
  }
  return 0;
}

}  // namespace app

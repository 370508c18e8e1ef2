/*
 * Plays a set number of game frames with no window and writes what the options ask for: state
 * dumps, screenshots, a recording, finished runs. The options are settled first, from the command
 * line, the script's header and a watched run, because the session is built from the result. Each
 * frame is stepped before it is dumped or pictured, so both show the state after it. Stop signals
 * are looked at between frames, so an interrupted run still closes its dump and recording.
 */
#include "platform/headless/runner.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "app/dump.hpp"
#include "app/errors.hpp"
#include "app/headless.hpp"
#include "app/input_script.hpp"
#include "app/play_stats.hpp"
#include "app/run.hpp"
#include "app/screen_mark.hpp"
#include "app/stop_signals.hpp"
#include "app/watch.hpp"
#include "engine/atomic_file.hpp"
#include "engine/display_list.hpp"
#include "engine/pixmap.hpp"
#include "engine/printable.hpp"

namespace platform {

namespace {

using app::report_error;

// A screenshot shows a watched run's mark as a phone this many points across would.
constexpr double kScreenPoints = 360;
constexpr double kSettleMs = 3000;

// A replay starts as its recording did, unless the command line says otherwise.
void take_header(const app::ScriptHeader& h, app::Options& o) {
  // Each setting is filled in by itself, so the command line can give one and the script another.
  // A recorded display counts only with both its sizes.
  if (!o.seed && h.seed) o.seed = h.seed;
  if (!o.display_given && h.display_w && h.display_h) {
    o.display_w = *h.display_w;
    o.display_h = *h.display_h;
  }
  if (!o.start_given && h.start_play) o.start_play = *h.start_play;
  if (o.lang.empty()) o.lang = h.lang;
  if (!o.frames_given && h.frames) o.frames = *h.frames;
}

// Reads errno, so call it straight after the failure, before another library call can change it.
std::string io_error(const std::string& what, const std::string& path) {
  return "cannot write " + what + " " + path + ": " + std::strerror(errno);
}

// --runs DIR: each finished session's run in a file of its own, the next free number's.
class RunFolder {
 public:
  explicit RunFolder(std::string dir) : dir_(std::move(dir)) {}
  bool make(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    // create_directories returns false for a folder that was there already, so what counts is
    // whether a directory exists now.
    if (std::filesystem::is_directory(dir_, ec)) return true;
    error = "cannot make the runs folder " + dir_ + (ec ? ": " + ec.message() : "");
    return false;
  }
  bool write(const app::Run& run, std::string& error) {
    std::string path;
    std::error_code ec;
    // count_ goes up before each try, so names start at run-0001.txt and no number is tried twice.
    // When exists fails it returns false, which ends the search and leaves the trouble to the
    // write.
    do {
      char name[32];
      std::snprintf(name, sizeof name, "run-%04d.txt", ++count_);
      path = (std::filesystem::path(dir_) / name).string();
    } while (std::filesystem::exists(path, ec));
    const eng::WriteResult written = eng::write_file_atomic(path, app::format_run(run));
    if (written) return true;
    error = "cannot write run " + path + ": " + std::strerror(written.error);
    return false;
  }

 private:
  std::string dir_;
  int count_ = 0;
};

}  // namespace

int run_headless(const app::Options& given) {
  app::Options o = given;
  std::string error;
  auto script = std::make_unique<app::ScriptReader>();
  if (!o.input.empty()) {
    if (!script->open(o.input, error)) return report_error(error);
    take_header(script->header(), o);
    // The script is read as the game goes: writing over it would lose it.
    std::vector<std::pair<const char*, std::string>> outputs = {{"--dump", o.dump}, {"--record", o.record}};
    for (const app::Screenshot& shot : o.screenshots) outputs.push_back({"--screenshot", shot.path});
    for (const auto& [option, path] : outputs) {
      std::error_code ec;
      // equivalent compares the files themselves, so another spelling of the path or a link is
      // caught too; an output that does not exist yet gives false. This must come before the dump
      // is opened, which empties the file.
      if (!path.empty() && std::filesystem::equivalent(path, o.input, ec)) {
        return report_error(std::string(option) + " " + path + " is the input script");
      }
    }
  }
  std::optional<app::Run> watched;
  if (!o.watch.empty()) {
    watched = app::read_run_file(o.watch, error);
    if (!watched) return report_error("--watch: " + error);
    if (!o.frames_given) o.frames = watched->figures.frames + app::Watch::kLingerFrames;
  }
  if (const std::string past = app::frames_past_the_end(o); !past.empty()) return report_error(past);
  std::ofstream dump;
  if (!o.dump.empty()) {
    dump.open(o.dump, std::ios::binary | std::ios::trunc);
    if (!dump) return report_error(io_error("dump file", o.dump));
  }

  const app::StopSignals stop;
  RunFolder runs(o.runs);
  if (!o.runs.empty() && !runs.make(error)) return report_error(error);

  app::Session s(o);
  app::Loop& loop = s.loop();
  if (!loop.ok()) return report_error(loop.error());
  if (!o.input.empty()) loop.play_script(std::move(script));
  if (watched && !loop.watch(*watched, error)) return report_error("--watch " + eng::printable(o.watch) + ": " + error);
  std::string run_error;
  if (!o.runs.empty()) {
    // The callback has no way to end the run, so it keeps the first error for the frame loop to
    // find and writes no run after it.
    loop.on_run([&](const app::Run& run) {
      if (run_error.empty()) runs.write(run, run_error);
    });
  }
  app::PlayStats stats;
  app::ScreenMark mark(s.canvas().sprites(), s.canvas().fonts());
  const std::set<long> dump_at(o.dump_at.begin(), o.dump_at.end());
  long ran = 0;
  for (long f = 1; f <= o.frames && !stop.caught(); ++f) {
    if (!s.frame()) return report_error(loop.error());
    ran = f;
    if (!run_error.empty()) return report_error(run_error);
    if (o.autoplay) stats.observe(s.world());
    // The first rule that is set wins: dump_every, then the listed frames, then the last frame
    // alone. With dump_every 100 and 250 frames, dumps come after frames 100 and 200, and none at
    // 250.
    const bool want_dump = dump.is_open() && (o.dump_every > 0     ? f % o.dump_every == 0
                                              : !dump_at.empty() ? dump_at.count(f) != 0
                                                                 : f == o.frames);
    if (want_dump) {
      dump << app::dump_frame(s.world(), s.sounds(), o.dump_kinds) << '\n';
      if (!dump) return report_error(io_error("dump file", o.dump));
    }
    for (const app::Screenshot& shot : o.screenshots) {
      if (shot.frame != f) continue;
      eng::Pixmap picture = s.canvas().render_last_frame();
      // A watched run's mark over it, as a window shows it (the game's own picture else: the
      // demo's mark is left out of what the tools compare).
      if (loop.mark() == app::ScreenMark::Kind::Replay) {
        // A picture 1080 wide has 1080 / 360 = 3 pixels to the point.
        eng::rasterize(mark.list(picture.w, picture.h, picture.w / kScreenPoints, app::ScreenMark::Kind::Replay,
                                 loop.mark_in_spanish()),
                       picture);
      }
      if (!eng::write_png(picture, shot.path)) return report_error(io_error("screenshot", shot.path));
    }
  }
  if (dump.is_open()) {
    // Closing flushes what is still buffered, so a full disk may show only here.
    dump.close();
    if (!dump) return report_error(io_error("dump file", o.dump));
  }
  // What a game-services server has not yet heard is given a moment to reach it (and is kept
  // for the next run if it does not).
  loop.settle_services(kSettleMs);
  // ran is the last frame completed, which a stop signal can leave below o.frames.
  if (!loop.close_recording(ran)) return report_error(loop.error());
  if (stop.caught()) stop.end_by_it();
  if (o.autoplay) {
    // Cleared so that an old error is not blamed; a failure that sets no errno is told as EIO.
    errno = 0;
    std::cout << stats.summary(o.frames) << std::flush;
    if (!std::cout) return report_error(std::string("cannot write the summary: ") + std::strerror(errno ? errno : EIO));
  }
  return 0;
}

}  // namespace platform

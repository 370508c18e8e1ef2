/*
 * Plays a recorded run through the game loop with null devices and compares the figures at the
 * first results screen with those claimed. verify_files reads each file, verify_run parses it, and
 * replay_run builds a Replay and steps it until results, a rebuilt stage or the claimed last frame
 * ends it. ok must be checked before world is used: when the folder could not be made, the
 * constructor returns early and there is no loop to take a world from.
 */
#include "app/replay.hpp"

#include <optional>
#include <ostream>

#include "app/data_dir.hpp"
#include "app/loop.hpp"
#include "app/run_recorder.hpp"
#include "app/run_start.hpp"
#include "engine/atomic_file.hpp"
#include "engine/printable.hpp"
#include "engine/world.hpp"
#include "platform/headless/null_devices.hpp"

namespace app {

namespace {

// A replay's files are thrown away: they are written without waiting for the disk (the
// process's file calls, for as long as this lives).
class Unsynced {
 public:
  // The table is a copy of the system's calls with only fsync replaced, by one that reports
  // success. set_file_calls is given a pointer to calls_, so this object must stay where it is
  // while the table is in use.
  Unsynced() : calls_(eng::system_file_calls()) {
    calls_.fsync = [](int) { return 0; };
    eng::set_file_calls(&calls_);
  }
  ~Unsynced() { eng::set_file_calls(nullptr); }
  Unsynced(const Unsynced&) = delete;
  Unsynced& operator=(const Unsynced&) = delete;

 private:
  eng::FileCalls calls_;
};

std::string differs(const char* what, double claimed, double replayed) {
  return std::string(what) + " claimed " + number_text(claimed) + ", replayed " + number_text(replayed);
}

}  // namespace

// In their order of making (and the reverse of unmaking): the folder's save and the loop's
// files go unsynced into the folder, which outlives the game.
struct Replay::Parts {
  explicit Parts(const Run& run) : folder(run.settings), events(run) {}
  Unsynced unsynced;
  PlayFolder folder;
  platform::NullDevices devices{false};
  std::optional<Loop> loop;
  RunEvents events;
};

// run_ is a reference, so the run must outlive this object.
Replay::Replay(const Run& run, const std::string& data_dir)
    : run_(run), parts_(std::make_unique<Parts>(run)) {
  Parts& p = *parts_;
  if (p.folder.path().empty()) {
    why_ = "cannot make a folder to replay it in";
    return;
  }
  Loop& loop = p.loop.emplace(run_options(run), data_dir.empty() ? default_data_dir() : data_dir,
                              p.folder.path(), p.devices.clock());
  p.devices.attach(loop.mixer());
  loop.set_hooks(&p.devices);
  loop.canvas().discard_drawing();  // every draw handler runs, and nothing is drawn
  prepare_build(loop.world(), run);
  loop.start();
  hold_as_begun(loop.input(), loop.world(), run);
}

// Defined here because unique_ptr needs the full Parts type to delete it.
Replay::~Replay() = default;

eng::World& Replay::world() { return parts_->loop->world(); }

long Replay::frame() const { return parts_->events.frame(); }

bool Replay::step() {
  if (!ok() || frame() >= run_.figures.frames) return false;
  Loop& loop = *parts_->loop;
  // The frame's events go in before the loop steps, so that this frame's step can see them.
  parts_->events.next_frame([&](const ScriptEvent& e) { loop.apply(e); });
  loop.step();
  return true;
}

Verdict replay_run(const Run& run, const std::string& data_dir) {
  Verdict v;
  if (run.build != build_id()) {
    v.reason = "unknown build " + eng::printable(run.build) + " (this is " + build_id() + ")";
    return v;
  }
  Replay replay(run, data_dir);
  if (!replay.ok()) {
    v.reason = replay.why();
    return v;
  }
  // A build beyond this count means the stage was started over, so later figures would belong to
  // another session.
  const int builds = replay.world().build_count();
  while (replay.step()) {
    const long f = replay.frame();
    if (replay.world().build_count() != builds) {
      v.reason = "the stage is built again at frame " + std::to_string(f) + ", before any results screen";
      return v;
    }
    const std::optional<RunFigures> figures = results_figures(replay.world(), f);
    if (!figures) continue;
    v.figures = *figures;
    const RunFigures& claimed = run.figures;
    std::string why;
    // Gathers every difference, so the reason names them all on one line, joined by semicolons.
    const auto note = [&](const std::string& s) { why += (why.empty() ? "" : "; ") + s; };
    // A claim of 1000 frames with results at frame 900 fails here even if the other figures match.
    // Results due after frame 1000 are not reached, and the refusal after the loop applies.
    if (f != claimed.frames) note(differs("frames", static_cast<double>(claimed.frames), static_cast<double>(f)));
    // Claims parsed from text are whole numbers up to a billion, which a double holds exactly, so
    // no tolerance is needed.
    if (v.figures.points != claimed.points) note(differs("points", claimed.points, v.figures.points));
    if (v.figures.pieces != claimed.pieces) note(differs("pieces", claimed.pieces, v.figures.pieces));
    if (v.figures.perfect != claimed.perfect) note(differs("perfect", claimed.perfect, v.figures.perfect));
    if (v.figures.orders != claimed.orders) note(differs("orders", claimed.orders, v.figures.orders));
    v.verified = why.empty();
    v.reason = why;
    return v;
  }
  v.reason = "no results screen by frame " + std::to_string(run.figures.frames);
  return v;
}

Verdict verify_run(std::string_view text, const std::string& data_dir) {
  Verdict v;
  // On a parse failure v.reason already holds the error, so v is returned as it stands,
  // unverified.
  const std::optional<Run> run = parse_run(text, v.reason);
  return run ? replay_run(*run, data_dir) : v;
}

int verify_files(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                 const std::string& data_dir) {
  int status = 0;
  for (const std::string& path : files) {
    const std::string name = eng::printable(path);
    const eng::FileRead file = eng::read_file_capped(path, kMaxRunBytes);
    // A file over the limit counts as a refused run and is reported on out; other read failures go
    // to err. Either sets the status to 1, and the remaining files are still checked.
    if (file.status != eng::ReadStatus::Ok && file.status != eng::ReadStatus::TooLarge) {
      err << "yatai-services: " << eng::read_problem(path, file, kMaxRunBytes) << "\n";
      status = 1;
      continue;
    }
    const Verdict v = file.status == eng::ReadStatus::TooLarge ? Verdict{false, {}, "larger than 1 MB"}
                                                               : verify_run(file.bytes, data_dir);
    if (v.verified) {
      const RunFigures& f = v.figures;
      out << name << ": verified: " << number_text(f.points) << " points, " << number_text(f.pieces)
          << " pieces, " << number_text(f.perfect) << " perfect, " << number_text(f.orders) << " orders, "
          << f.frames << " frames\n";
    } else {
      out << name << ": refused: " << v.reason << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace app

#include "app/replay.hpp"

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>
#include <utility>

#include "app/data_dir.hpp"
#include "app/loop.hpp"
#include "app/run_recorder.hpp"
#include "engine/atomic_file.hpp"
#include "engine/printable.hpp"
#include "engine/world.hpp"
#include "game/core/save_file.hpp"
#include "game/frontend/reinicio.hpp"
#include "platform/headless/null_devices.hpp"

namespace app {

namespace {

// A replay's files are thrown away: they are written without waiting for the disk (the
// process's file calls, for as long as this lives).
class Unsynced {
 public:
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

// A folder of the replay's own for the save it starts from, removed afterwards.
class ReplayFolder {
 public:
  ReplayFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "yatai-replay-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ReplayFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The save a run's stage build reads its settings from.
std::string settings_save(const RunSettings& s) {
  std::string text = "[guardar1]\n";
  const std::pair<const char*, double> keys[] = {{"tutorial", s.tutorial}, {"tutorialrecov", s.tutorialrecov},
                                                 {"idioma", s.idioma},     {"sonido", s.sonido},
                                                 {"musica", s.musica}};
  for (const auto& [key, value] : keys) text += std::string(key) + "=" + game::encode_save_value(value) + "\n";
  return text;
}

// The headless game a run's header describes.
Options replay_options(const Run& run) {
  Options o;
  o.headless = true;
  o.display_w = run.display_w;
  o.display_h = run.display_h;
  o.desktop_boot = run.desktop_boot;
  o.services = run.services;
  o.lang = "en";  // the save holds the language: the system's is never asked
  return o;
}

std::string differs(const char* what, double claimed, double replayed) {
  return std::string(what) + " claimed " + number_text(claimed) + ", replayed " + number_text(replayed);
}

}  // namespace

// In their order of making (and the reverse of unmaking): the loop's files go unsynced into
// the folder, which outlives the game.
struct Replay::Parts {
  Unsynced unsynced;
  ReplayFolder folder;
  platform::NullDevices devices{false};
  std::optional<Loop> loop;
};

Replay::Replay(const Run& run, const std::string& data_dir) : run_(run), parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  if (p.folder.path().empty() ||
      !eng::write_file_atomic(p.folder.path() + "/guardar.ini", settings_save(run.settings))) {
    why_ = "cannot make a folder to replay it in";
    return;
  }
  Loop& loop = p.loop.emplace(replay_options(run), data_dir.empty() ? default_data_dir() : data_dir,
                              p.folder.path(), p.devices.clock());
  p.devices.attach(loop.mixer());
  loop.set_hooks(&p.devices);
  loop.canvas().discard_drawing();  // every draw handler runs, and nothing is drawn
  eng::World& w = loop.world();
  w.seed_next_build(run.seed);
  if (const auto& c = run.carried) {
    // The stage is built under it, as the session's was.
    auto* r = w.create<game::reinicio>(c->x, c->y);
    r->inicio = c->inicio;
    r->alto = c->alto;
    r->transi = c->transi;
    r->cambio = c->cambio;
  }
  loop.start();
  // What was held as the session began is held, not pressed, in its first frame.
  for (const int k : run.held_keys) loop.input().key_event(k, true);
  for (const eng::Input::Pointer& held : run.held_pointers) loop.input().pointer_event(held.id, held.x, held.y, true);
  loop.input().sample(w.display());
}

Replay::~Replay() = default;

eng::World& Replay::world() { return parts_->loop->world(); }

bool Replay::step() {
  if (!ok() || frame_ >= run_.figures.frames) return false;
  Loop& loop = *parts_->loop;
  ++frame_;
  for (; next_ < run_.events.size() && run_.events[next_].frame == frame_; ++next_) loop.apply(run_.events[next_]);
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
    const auto note = [&](const std::string& s) { why += (why.empty() ? "" : "; ") + s; };
    if (f != claimed.frames) note(differs("frames", static_cast<double>(claimed.frames), static_cast<double>(f)));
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
  const std::optional<Run> run = parse_run(text, v.reason);
  return run ? replay_run(*run, data_dir) : v;
}

int verify_files(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                 const std::string& data_dir) {
  int status = 0;
  for (const std::string& path : files) {
    const std::string name = eng::printable(path);
    const eng::FileRead file = eng::read_file_capped(path, kMaxRunBytes);
    if (file.status != eng::ReadStatus::Ok && file.status != eng::ReadStatus::TooLarge) {
      err << "yatai-services: cannot read " << name << ": "
          << (file.status == eng::ReadStatus::Missing ? "no such file" : std::generic_category().message(file.error))
          << "\n";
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

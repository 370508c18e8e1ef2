#include "app/loop.hpp"

#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "art/sounds.hpp"
#include "engine/atomic_file.hpp"
#include "engine/world.hpp"
#include "game/core/ajustes.hpp"
#include "game/core/globals.hpp"
#include "game/frontend/pausa.hpp"
#include "game/results/logros.hpp"
#include "game/results/service_layer.hpp"
#include "platform/services/remote_services.hpp"

namespace app {

// Hears every event queued on the game's input, whoever queued it.
class Loop::Listener final : public eng::InputListener {
 public:
  explicit Listener(Loop& loop) : loop_(loop) {}
  void key(int code, bool down) override { loop_.heard_key(code, down); }
  void pointer(int id, double x, double y, Phase phase) override { loop_.heard_pointer(id, x, y, phase); }

 private:
  Loop& loop_;
};

Loop::Loop(const Options& o, const std::string& data_dir, const std::string& save_dir,
           eng::Clock& clock)
    : opts_(o), data_dir_(data_dir), save_dir_(save_dir), clock_(clock), demo_(o.autoplay) {
  // The header names the seed, so one is chosen before the game is made.
  if (!opts_.record.empty() && !recorder_.open(opts_.record, recording_header(opts_), error_)) return;
  std::string why;
  if (const auto server = eng::parse_server_address(opts_.services_url, why)) {
    remote_ = std::make_unique<eng::RemoteServices>(*server, save_dir, eng::make_transport(*server));
    remote_->set_saved_unlocks(game::saved_achievements);
  }
  make_game(opts_, save_dir);
  listener_ = std::make_unique<Listener>(*this);
  input_.set_listener(listener_.get());
  demo_.player().give_up_after(opts_.give_up);
  if (recorder_.is_open()) demo_.player().record_to(&recorder_);
}

Loop::~Loop() {
  input_.set_listener(nullptr);
  if (!runtime_) return;
  world().end_game();
  if (watch_) mixer().set_output_level(art::kMixLevel);  // the mixer outlives the loop
}

namespace {

// What the loop queues itself (a script's events, the built-in player's, a run's) is the
// game's input even while a services screen takes the person's.
class Undiverted {
 public:
  explicit Undiverted(eng::Input& in) : in_(in), to_(in.diverted_to()) { in_.divert_to(nullptr); }
  ~Undiverted() { in_.divert_to(to_); }
  Undiverted(const Undiverted&) = delete;
  Undiverted& operator=(const Undiverted&) = delete;

 private:
  eng::Input& in_;
  eng::Input* to_;
};

}  // namespace

void Loop::start() {
  runtime_->start();
  stage_built();
}

// The player's game plays with the server's client, where there is one; a watched run's plays
// on its own local stand-in, so that nothing it does reaches anyone. Every game the loop makes
// has the services' screens over it.
void Loop::serve_game() {
  if (remote_ && !watch_) game::setup.services = remote_.get();
  screens_ = std::make_unique<game::ServiceLayer>(world(), input_);
}

void Loop::use_feedback(eng::Feedback* f) {
  feedback_ = f;
  runtime_->use_feedback(f);
}

void Loop::make_game(const Options& o, const std::string& save_dir) {
  runtime_ = std::make_unique<Runtime>(o, data_dir_, save_dir, clock_, input_);
  runtime_->use_feedback(feedback_);
  serve_game();
}

void Loop::start_next_session_from(std::uint64_t seed, std::string ticket, std::string challenge) {
  world().seed_next_build(seed);
  next_seed_ = seed;
  runs_.mark_next(std::move(ticket), std::move(challenge));
}

void Loop::stage_built() {
  runs_.begin(world(), input_);
  next_seed_.reset();
}

bool Loop::watch(const Run& run, std::string& why) {
  auto next = std::make_unique<Watch>(run, opts_.headless);
  if (!next->ok()) {
    why = next->why();
    return false;
  }
  script_.reset();
  end_recording("where a run is watched");
  demo_.stop(input_);
  next_watch_ = std::move(next);
  leave_watch_ = false;
  return true;
}

bool Loop::watch(std::string_view text, std::string& why) {
  const std::optional<Run> run = parse_run(text, why);
  return run && watch(*run, why);
}

std::optional<ScreenMark::Kind> Loop::mark() const {
  if (watch_) return ScreenMark::Kind::Replay;
  if (demo_.playing()) return ScreenMark::Kind::Demo;
  return std::nullopt;
}

bool Loop::mark_in_spanish() const { return (watch_ ? player_language_ : game::g.idioma) == 1; }

bool Loop::admit(Demo::Device d, std::int64_t id, Demo::Phase p) {
  // Nothing of the person's reaches a watched run, and a press leaves it.
  if (watch_ || next_watch_) {
    if (p == Demo::Phase::Press) {
      next_watch_.reset();
      leave_watch_ = watch_ != nullptr;
    }
    watch_gestures_.swallow(d, id, p);
    return false;
  }
  if (!watch_gestures_.passes(d, id, p)) return false;
  const bool was_playing = demo_.playing();
  const bool admitted = demo_.admit(world(), input_, d, id, p);
  if (was_playing && !demo_.playing()) end_recording("where the demo was handed over");
  return admitted;
}

// A recording ends where the game stops being the player's to play: what follows (a restart,
// a watched run) is no input a replay could repeat, and the recording replays exactly.
void Loop::end_recording(const char* where) {
  if (!recorder_.is_open()) return;
  const long frames = frames_run();
  if (close_recording(frames)) std::fprintf(stderr, "yatai-crane: the recording ends at frame %ld, %s\n", frames, where);
}

void Loop::apply(const ScriptEvent& e) {
  if (e.kind == ScriptEvent::Away) {
    away();
    return;
  }
  const Undiverted to_the_game(input_);
  // Keys and touches in stage units are recorded as they were given; pointers in display
  // pixels (a run's), as the input hears them.
  applying_ = !e.pixels;
  double px = e.x, py = e.y;
  if (e.kind != ScriptEvent::Key && !e.pixels) world().display().to_display(e.x, e.y, px, py);
  switch (e.kind) {
    case ScriptEvent::Key: input_.key_event(e.code, e.down); break;
    case ScriptEvent::TouchDown: input_.pointer_event(e.code, px, py, true); break;
    case ScriptEvent::TouchUp: input_.pointer_event(e.code, px, py, false); break;
    case ScriptEvent::TouchMove: input_.pointer_move(e.code, px, py); break;
    default: break;
  }
  if (applying_) recorder_.event(e);
  applying_ = false;
}

// While the demo plays, nothing the player holds reaches the game, and the built-in player
// keeps what it holds: letting go of its button behind its back would leave it stuck. A
// watched run plays only its own events; it waits while the player is away.
bool Loop::leave() {
  screens_->let_go();
  return !demo_.playing() && !watch_ && !next_watch_ && away();
}

// The event stands for the releases it makes, in a replay as here: they are not recorded.
bool Loop::away() {
  if (!watch_) {
    recorder_.event({ScriptEvent::Away, next_frame()});
    runs_.away(next_frame());
  }
  silent_ = true;
  const bool paused = game::pause_for_focus_loss(world());
  if (paused) {
    input_.release_all();
  } else {
    input_.reset();
  }
  silent_ = false;
  return paused;
}

bool Loop::step() {
  if (script_) {
    std::string failed;
    if (!script_->events_at(next_frame(), [this](const ScriptEvent& e) { apply(e); }, failed)) {
      error_ = failed;
      script_.reset();
      return false;
    }
  }
  applying_ = true;  // the player records what it does itself
  {
    const Undiverted to_the_game(input_);
    demo_.before_frame(world(), input_);
  }
  applying_ = false;
  // The game services take their turn, never waiting on the network; their screens open
  // once the demo has handed over, and never over a watched run.
  if (remote_) remote_->step();
  screens_->step(demo_.playing() || watch_ != nullptr);
  if (hooks_) hooks_->before_frame();
  // Within the hooks: the sound card is kept from mixing while the game on screen changes.
  if (next_watch_ || leave_watch_) change_game();
  if (watch_) watch_->next_frame([this](const ScriptEvent& e) { apply(e); });
  world().frame();
  if (hooks_) hooks_->after_frame();
  started_ = mixer().take_started();
  demo_.after_frame();
  hold_ = clock_.take_hold_ms();
  if (watch_) {
    if (watch_->after_frame(world())) leave_watch_ = true;
  } else if (world().build_count() != runs_.build()) {
    stage_built();  // a new stage: whatever session was under way is over
  } else if (std::optional<Run> run = runs_.after_frame(world())) {
    if (remote_) remote_->post_run(format_run(*run), static_cast<std::int64_t>(run->figures.points));
    if (on_run_) on_run_(*run);
  }
  return true;
}

void Loop::change_game() {
  if (!watch_) {
    // The player's, for the mark, the sound and the picture while runs are watched.
    player_language_ = game::g.idioma;
    player_sound_ = game::g.sonido != 0;
    player_ajustes_ = game::ajustes();
  }
  world().end_game();  // its game-end handlers run: the save's writes finish
  screens_.reset();    // they hang over the game that ends
  runtime_.reset();
  input_ = eng::Input();  // as a new game's: nothing held, no touch areas
  input_.set_listener(listener_.get());
  // The game that ends keeps its folder until the next game has moved the save elsewhere.
  const std::unique_ptr<Watch> ended = std::exchange(watch_, std::move(next_watch_));
  leave_watch_ = false;
  if (watch_) {
    const Run& run = watch_->run();
    make_game(watch_->options(), watch_->folder());
    // The save has let go of the player's folder for the watch's: the folder stays this copy
    // of the game's meanwhile, so that no other copy takes it from the player.
    eng::claim_folder(save_dir_.empty() ? "." : save_dir_);
    // The player's own phone settings (less motion, the toppings' marks, vibration), which
    // change nothing in play, in the watch's folder.
    game::set_ajustes(player_ajustes_);
    prepare_build(world(), run);
    runtime_->start();
    hold_as_begun(input_, world(), run);
  } else {
    opts_.start_play = false;  // back on the title
    make_game(opts_, save_dir_);
    // A session the player was given (a ticket's seed, the day's challenge) is still theirs.
    if (next_seed_) world().seed_next_build(*next_seed_);
    start();
  }
  mixer().set_output_level(watch_ && !player_sound_ ? 0 : art::kMixLevel);
}

int Loop::run_due(double now_ms) {
  int ran = 0;
  for (int n = pacer_.due(now_ms); n > 0; --n) {
    if (!step()) break;
    ++ran;
    if (hold_ > 0) {
      pacer_.hold(clock_.now_ms(), hold_);
      hold_ = 0;
      break;
    }
  }
  return ran;
}

void Loop::settle_services(double max_ms) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double, std::milli>(max_ms);
  while (remote_ && !remote_->idle() && Clock::now() < end) {
    remote_->step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool Loop::close_recording(long frames) {
  std::string failed;
  if (recorder_.close(frames, failed)) return true;
  if (error_.empty()) error_ = failed;
  return false;
}

// Every event the game is given, the built-in player's too, is recorded keyed by the game
// frame that samples it: holds and stalls of the window never make the replay differ. What
// the loop queues itself (a script's events, the player's) it records as it was given.
// The session's run keeps every event in display pixels, as the game was given it.
void Loop::heard_key(int code, bool down) {
  if (silent_ || watch_) return;
  runs_.key(next_frame(), code, down);
  if (!applying_) recorder_.key(next_frame(), code, down);
}

void Loop::heard_pointer(int id, double x, double y, eng::InputListener::Phase phase) {
  if (silent_ || watch_) return;
  runs_.pointer(next_frame(), id, x, y, phase);
  if (applying_ || !recorder_.is_open()) return;
  double ux, uy;
  world().display().to_stage(x, y, ux, uy);
  const auto touch = phase == eng::InputListener::Phase::Down   ? InputRecorder::Touch::Down
                     : phase == eng::InputListener::Phase::Move ? InputRecorder::Touch::Move
                                                                : InputRecorder::Touch::Up;
  recorder_.touch(next_frame(), ux, uy, touch, id);
}

}  // namespace app

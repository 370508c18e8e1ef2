#include "app/loop.hpp"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/world.hpp"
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
    : opts_(o), clock_(clock), demo_(o.autoplay) {
  // The header names the seed, so one is chosen before the game is made.
  if (!opts_.record.empty() && !recorder_.open(opts_.record, recording_header(opts_), error_)) return;
  runtime_ = std::make_unique<Runtime>(opts_, data_dir, save_dir, clock_, input_);
  std::string why;
  if (const auto server = eng::parse_server_address(opts_.services_url, why)) {
    remote_ = std::make_unique<eng::RemoteServices>(*server, save_dir, eng::make_transport(*server));
    remote_->set_saved_unlocks(game::saved_achievements);
    game::setup.services = remote_.get();
  }
  screens_ = std::make_unique<game::ServiceLayer>(world(), input_);
  listener_ = std::make_unique<Listener>(*this);
  input_.set_listener(listener_.get());
  demo_.player().give_up_after(opts_.give_up);
  if (recorder_.is_open()) demo_.player().record_to(&recorder_);
}

Loop::~Loop() {
  input_.set_listener(nullptr);
  if (runtime_) world().end_game();
}

namespace {

// What the loop queues itself (a script's events, the built-in player's) is the game's input
// even while a services screen takes the person's.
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

void Loop::start() { runtime_->start(); }

bool Loop::admit(Demo::Device d, std::int64_t id, Demo::Phase p) {
  const bool was_playing = demo_.playing();
  const bool admitted = demo_.admit(world(), input_, d, id, p);
  // A recording ends at the hand-over: the restart that follows is no input a replay could
  // repeat, and the recording replays the demo exactly.
  if (was_playing && !demo_.playing() && recorder_.is_open()) {
    const long frames = frames_run();
    if (close_recording(frames)) {
      std::fprintf(stderr, "yatai-crane: the recording ends at frame %ld, where the demo was handed over\n",
                   frames);
    }
  }
  return admitted;
}

void Loop::apply(const ScriptEvent& e) {
  if (e.kind == ScriptEvent::Away || e.kind == ScriptEvent::AwayInDemo) {
    away(e.kind == ScriptEvent::Away);
    return;
  }
  const Undiverted to_the_game(input_);
  applying_ = true;
  double px = 0, py = 0;
  if (e.kind != ScriptEvent::Key) world().display().to_display(e.x, e.y, px, py);
  switch (e.kind) {
    case ScriptEvent::Key: input_.key_event(e.code, e.down); break;
    case ScriptEvent::TouchDown: input_.pointer_event(e.code, px, py, true); break;
    case ScriptEvent::TouchUp: input_.pointer_event(e.code, px, py, false); break;
    case ScriptEvent::TouchMove: input_.pointer_move(e.code, px, py); break;
    default: break;
  }
  recorder_.event(e);
  applying_ = false;
}

bool Loop::leave() {
  screens_->let_go();
  return away(!demo_.playing());
}

// The event stands for the releases it makes, in a replay as here: they are not recorded.
bool Loop::away(bool pause) {
  recorder_.event({pause ? ScriptEvent::Away : ScriptEvent::AwayInDemo, next_frame()});
  applying_ = true;
  const bool paused = pause && game::pause_for_focus_loss(world());
  if (paused) {
    input_.release_all();
  } else {
    input_.reset();
  }
  applying_ = false;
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
  // once the demo has handed over.
  if (remote_) remote_->step();
  screens_->step(demo_.playing());
  if (hooks_) hooks_->before_frame();
  world().frame();
  if (hooks_) hooks_->after_frame();
  started_ = mixer().take_started();
  demo_.after_frame();
  hold_ = clock_.take_hold_ms();
  return true;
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
void Loop::heard_key(int code, bool down) {
  if (!applying_) recorder_.key(next_frame(), code, down);
}

void Loop::heard_pointer(int id, double x, double y, eng::InputListener::Phase phase) {
  if (applying_ || !recorder_.is_open()) return;
  double ux, uy;
  world().display().to_stage(x, y, ux, uy);
  const auto touch = phase == eng::InputListener::Phase::Down   ? InputRecorder::Touch::Down
                     : phase == eng::InputListener::Phase::Move ? InputRecorder::Touch::Move
                                                                : InputRecorder::Touch::Up;
  recorder_.touch(next_frame(), ux, uy, touch, id);
}

}  // namespace app

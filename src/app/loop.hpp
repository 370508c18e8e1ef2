// loop.hpp -- the one game loop that every platform runs (the headless runner, the window,
// the browser). It owns the game (the runtime), the scripted input, the built-in player or
// the demo, the recording of the input and the platform's hooks around each frame. A platform
// feeds it input between frames, asks it for one game frame (step) or for the frames its
// display has time for (run_due, the hit-stop's hold included), and presents the canvas's
// last frame. Every session it plays is recorded as a run (run.hpp), handed on when its
// results screen shows. It also plays a run for the player to watch (watch.hpp), in a game of
// its own that takes the place of the player's for a while. The game
// services' client is made and stepped here, and their screens opened over the game.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/demo.hpp"
#include "app/frame_pacer.hpp"
#include "app/gestures.hpp"
#include "app/input_script.hpp"
#include "app/options.hpp"
#include "app/recorder.hpp"
#include "app/run.hpp"
#include "app/run_recorder.hpp"
#include "app/runtime.hpp"
#include "app/screen_mark.hpp"
#include "app/watch.hpp"
#include "engine/clock.hpp"
#include "engine/feedback.hpp"
#include "engine/input.hpp"
#include "game/core/ajustes.hpp"

namespace eng {
class RemoteServices;
}
namespace game {
class ServiceLayer;
}

namespace app {

class Loop {
 public:
  // What a platform does around each game frame: the sound card kept from mixing meanwhile,
  // one frame of virtual time and of audio, the browser's sound told a frame ran.
  class FrameHooks {
   public:
    virtual ~FrameHooks() = default;
    virtual void before_frame() {}
    virtual void after_frame() {}
  };

  // The game with options `o` (--autoplay: the demo; --record: the input written to that
  // file; a seed is chosen here for a recording that has none), its data in `data_dir`, its
  // save in `save_dir`, its time from `clock`, which must outlive the loop. Check ok() before
  // anything else: a loop whose recording cannot be written makes no game.
  Loop(const Options& o, const std::string& data_dir, const std::string& save_dir,
       eng::Clock& clock);
  ~Loop();  // the game's end: its game-end handlers run
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  // False once the loop cannot go on as asked (a recording that cannot be written, an input
  // script that no longer reads as it did); error() then says why, in one line.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Set up before start(): the hooks (null: none), which must outlive the loop, and the
  // script whose events are given to the frames that sample them.
  void set_hooks(FrameHooks* hooks) { hooks_ = hooks; }
  // The platform's vibration, sharing, install prompt and wish for less motion (null: the
  // stand-in that records the calls), for every game the loop makes (the player's, a watched
  // run's); it must outlive the loop.
  void use_feedback(eng::Feedback* f);
  void play_script(std::unique_ptr<ScriptReader> script) { script_ = std::move(script); }
  // Each finished session's run goes to `handler` (null: nowhere), on the frame its results
  // screen first shows.
  void on_run(std::function<void(const Run&)> handler) { on_run_ = std::move(handler); }
  // The next session (its stage build: the next one) plays from `seed`, and its run carries
  // the ticket or the daily challenge it was given for (empty: none); a run watched before it
  // changes nothing of that.
  void start_next_session_from(std::uint64_t seed, std::string ticket = {}, std::string challenge = {});
  // Builds the first stage.
  void start();

  // --- watching a run ---
  // Plays `run` for the player to watch, with the game's drawing and sound at the game's pace:
  // from the next frame a game of its own takes the place of the player's, built as the run's
  // session began (its seed, display and settings) on a folder of its own, so that nothing of
  // it reaches the player's save, settings or services files (no achievement, score or run of
  // it); the run's events are played frame by frame. The player's phone settings and the
  // platform's feedback serve it too. A press of the person's leaves it at
  // once (the press and the rest of its gesture swallowed), and so does the run's end, a
  // moment after its results screen shows: the player's game comes back on the title, from
  // their own save. The player's input script, recording and demo end here (their frames
  // are the player's game's). False, changing nothing, with a one-line `why` for a run of
  // another build (or a folder that cannot be made). Safe to call at any time, mid-frame too
  // (from a game-services callback): the games change between frames.
  bool watch(const Run& run, std::string& why);
  // The same with a run's text, as a server serves it (a text that is not a run is refused
  // with the reader's reason).
  bool watch(std::string_view text, std::string& why);
  // A run is being watched, or is to be from the next frame.
  bool watching() const { return (watch_ && !leave_watch_) || next_watch_; }
  // The mark the platform draws over the game's picture (ScreenMark), if any: the demo's
  // while it plays, a watched run's; and whether it speaks Spanish (the player's language,
  // whatever the watched run's).
  std::optional<ScreenMark::Kind> mark() const;
  bool mark_in_spanish() const;

  // --- between frames: input ---
  // A person's input passes here first: false when the demo or a watched run swallows it (a
  // press while the demo plays hands the game over, and ends a recording there; a press while
  // a run is watched leaves it).
  bool admit(Demo::Device d, std::int64_t id, Demo::Phase p);
  // Where the platform queues what is admitted (keys by the engine's codes, pointers in
  // display pixels).
  eng::Input& input() { return input_; }
  // Queues an event of an input script (touches in stage units, through the current view).
  void apply(const ScriptEvent& e);
  // The player has gone (the window or page lost them): the pause page opens where it can,
  // and what they held is let go of (at once where no pause page can open); while the demo
  // plays or a run is watched, nothing changes. True when a pause page opened (a frame shows
  // it).
  bool leave();
  // The player is back: no catching up on the time away.
  void come_back(double now_ms) { pacer_.restart(now_ms); }

  // --- frames ---
  // One game frame: the script's events for it, the built-in player's input, the frame with
  // the platform's hooks around it, the session's run kept up (or, watching a run, the run's
  // events for it). False, running nothing, when the script fails (it is dropped; error()
  // says why).
  bool step();
  // The frames due at display time `now_ms` (none while a hit-stop holds them); returns how
  // many ran.
  int run_due(double now_ms);
  // Milliseconds from `now_ms` until a frame is due (for a loop that sleeps between frames).
  double ms_until_due(double now_ms) const { return pacer_.ms_until_due(now_ms); }

  // Ends the recording (if any) of a run of `frames` frames; false, with error(), if it could
  // not be written.
  bool close_recording(long frames);

  // --- what the platform reads (the game on screen: a watched run's while it plays) ---
  Runtime& runtime() { return *runtime_; }
  eng::World& world() { return runtime_->world(); }
  const eng::World& world() const { return runtime_->world(); }
  eng::Canvas& canvas() { return runtime_->canvas(); }
  eng::Mixer& mixer() { return runtime_->mixer(); }
  long frames_run() const { return static_cast<long>(world().frame_number()); }
  bool demo_playing() const { return demo_.playing(); }
  // Stops the demo's player where the game stands (see Demo::stop).
  void stop_player() { demo_.stop(input_); }
  // The sounds the last frame started (the mixer's ids).
  const std::vector<int>& sounds_started() const { return started_; }
  // The game services' screens over the game (the platform shows their text field and puts
  // their copies on the clipboard).
  game::ServiceLayer& screens() { return *screens_; }
  // The client of the game-services server, when the options name one (else null).
  eng::RemoteServices* services_client() { return remote_.get(); }
  // Steps the client alone, for at most `max_ms` of real time, until it has sent everything
  // it holds: a headless run's end (a window's leaves it for the next start).
  void settle_services(double max_ms);

 private:
  class Listener;
  // The game frame the next input sample belongs to.
  long next_frame() const { return frames_run() + 1; }
  bool away();
  // The game on the runtime (the player's, or a watched run's), with the platform's feedback.
  void make_game(const Options& o, const std::string& save_dir);
  // A stage was just built: its session's run begins.
  void stage_built();
  void serve_game();
  // Between frames: the game on screen gives way to the watch asked for, or to the player's.
  void change_game();
  void end_recording(const char* where);
  void heard_key(int code, bool down);
  void heard_pointer(int id, double x, double y, eng::InputListener::Phase phase);

  Options opts_;  // before the runtime, which keeps a reference
  std::string data_dir_, save_dir_;
  eng::Clock& clock_;
  eng::Input input_;
  InputRecorder recorder_;
  // The run watched and the one asked for, before the runtime (a watch's options and folder
  // outlive its game).
  std::unique_ptr<Watch> watch_, next_watch_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<ScriptReader> script_;
  Demo demo_;
  FramePacer pacer_;
  RunRecorder runs_;
  std::function<void(const Run&)> on_run_;
  std::optional<std::uint64_t> next_seed_;  // start_next_session_from's, until a build takes it
  std::unique_ptr<eng::RemoteServices> remote_;  // before the layer, which reads it
  std::unique_ptr<game::ServiceLayer> screens_;
  FrameHooks* hooks_ = nullptr;
  std::vector<int> started_;
  double hold_ = 0;        // the last frame's hit-stop, for run_due
  bool applying_ = false;  // the loop queues input it records itself (a script's, the player's)
  bool silent_ = false;    // the loop lets go of what is held: the recordings say `away`
  bool leave_watch_ = false;  // the watch is over: the player's game comes back next frame
  Gestures watch_gestures_;   // a person's, while a run is watched, until let go
  int player_language_ = 0;   // the player's, while a run is watched
  bool player_sound_ = true;
  game::Ajustes player_ajustes_;
  eng::Feedback* feedback_ = nullptr;  // the platform's
  std::string error_;
};

}  // namespace app

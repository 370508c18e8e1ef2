// headless.hpp -- the game with no window: virtual clock, scripted input, state dumps and
// screenshots. The stable interface that tests and tools drive.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/input_script.hpp"
#include "app/options.hpp"
#include "app/runtime.hpp"
#include "engine/clock.hpp"
#include "engine/input.hpp"

namespace app {

// One headless run of the game, frame by frame (the tests drive it directly).
class Session {
 public:
  explicit Session(const Options& o);
  ~Session();
  // Runs one frame: input sample, the world's frame, one frame of virtual time and of audio.
  void frame();
  // Queues a touch at a stage point (mapped through the view to display pixels); pointer 0 is
  // the mouse or the first touch.
  void touch(double x, double y, bool down, int pointer = 0);
  void touch_move(double x, double y, int pointer = 0);
  // Queues the game button (the Up arrow key) or any key.
  void key(int code, bool down);
  // Queues an event of an input script.
  void apply(const ScriptEvent& e);

  eng::World& world() { return runtime_->world(); }
  eng::Input& input() { return input_; }
  eng::Canvas& canvas() { return runtime_->canvas(); }
  // The sounds started in the last frame, by name.
  const std::vector<std::string>& sounds() const { return sounds_; }

 private:
  Options opts_;
  eng::VirtualClock clock_;
  eng::Input input_;
  std::unique_ptr<Runtime> runtime_;
  std::vector<float> audio_;
  std::vector<std::string> sounds_;
};

// Runs the game headless; returns the process exit status (0, or 2 with a one-line error on
// stderr for a bad input script or a file that cannot be written). With --autoplay it prints
// the built-in player's figures on stdout at the end.
int run_headless(const Options& o);

}  // namespace app

// headless.hpp -- one game with no window: the game loop on the headless platform's devices
// (virtual clock, audio mixed and unheard), fed scripted input. What the tests, the tools and
// the headless runner drive.
#pragma once
#include <string>
#include <vector>

#include "app/input_script.hpp"
#include "app/loop.hpp"
#include "app/options.hpp"
#include "engine/input.hpp"
#include "platform/headless/null_devices.hpp"

namespace app {

// One headless run of the game, frame by frame (the tests drive it directly).
class Session {
 public:
  // The game with options `o`, its first stage built (check loop().ok() when `o` records).
  explicit Session(const Options& o);
  // Runs one frame: the script's and the player's input, the world's frame, one frame of
  // virtual time and of audio. False, running nothing, when the script fails (loop().error()).
  bool frame();
  // Queues a touch at a stage point (mapped through the view to display pixels); pointer 0 is
  // the mouse or the first touch.
  void touch(double x, double y, bool down, int pointer = 0);
  void touch_move(double x, double y, int pointer = 0);
  // Queues the game button (the Up arrow key) or any key.
  void key(int code, bool down);
  // Queues an event of an input script.
  void apply(const ScriptEvent& e) { loop_.apply(e); }

  Loop& loop() { return loop_; }
  eng::World& world() { return loop_.world(); }
  eng::Input& input() { return loop_.input(); }
  eng::Canvas& canvas() { return loop_.canvas(); }
  // The sounds started in the last frame, by name.
  const std::vector<std::string>& sounds() const { return sounds_; }

 private:
  platform::NullDevices devices_;
  Loop loop_;
  std::vector<std::string> sounds_;
};

}  // namespace app

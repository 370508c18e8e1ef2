#include "app/headless.hpp"

#include "app/data_dir.hpp"
#include "engine/world.hpp"

namespace app {

Session::Session(const Options& o)
    : loop_(o, o.data_dir.empty() ? default_data_dir() : o.data_dir,
            o.save_dir.empty() ? user_data_dir() : o.save_dir, devices_.clock()) {
  if (!loop_.ok()) return;  // a recording that cannot be written: nothing is started
  devices_.attach(loop_.mixer());
  loop_.set_hooks(&devices_);
  loop_.start();
}

bool Session::frame() {
  if (!loop_.step()) return false;
  sounds_.clear();
  for (int s : loop_.sounds_started()) sounds_.push_back(loop_.mixer().name(s));
  return true;
}

// A test's touches and keys come as a person's would, from outside the loop.
void Session::touch(double x, double y, bool down, int pointer) {
  double px, py;
  world().display().to_display(x, y, px, py);
  input().pointer_event(pointer, px, py, down);
}

void Session::touch_move(double x, double y, int pointer) {
  double px, py;
  world().display().to_display(x, y, px, py);
  input().pointer_move(pointer, px, py);
}

void Session::key(int code, bool down) { input().key_event(code, down); }

}  // namespace app

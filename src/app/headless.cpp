#include "app/headless.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "app/autoplay.hpp"
#include "app/data_dir.hpp"
#include "app/dump.hpp"
#include "app/input_script.hpp"

namespace app {

namespace {

int fail(const std::string& msg) {
  std::cerr << "yatai-crane: " << msg << "\n";
  return 2;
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

void Session::touch(double x, double y, bool down) {
  double px, py;
  world().display().to_display(x, y, px, py);
  input_.pointer_event(0, px, py, down);
}

void Session::touch_move(double x, double y) {
  double px, py;
  world().display().to_display(x, y, px, py);
  input_.pointer_move(0, px, py);
}

void Session::key(int code, bool down) { input_.key_event(code, down); }

int run_headless(const Options& o) {
  std::vector<ScriptEvent> script;
  if (!o.input.empty()) {
    std::ifstream in(o.input, std::ios::binary);
    if (!in) return fail("cannot read input file " + o.input);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = parse_input_script(text.str(), error);
    if (!parsed) return fail(o.input + ": " + error);
    script = std::move(*parsed);
  }
  std::ofstream dump;
  if (!o.dump.empty()) {
    dump.open(o.dump, std::ios::binary | std::ios::trunc);
    if (!dump) return fail("cannot write dump file " + o.dump);
  }

  Session s(o);
  Autoplayer bot;
  const std::set<long> dump_at(o.dump_at.begin(), o.dump_at.end());
  size_t next_event = 0;
  int status = 0;
  for (long f = 1; f <= o.frames; ++f) {
    for (; next_event < script.size() && script[next_event].frame == f; ++next_event) {
      const ScriptEvent& e = script[next_event];
      switch (e.kind) {
        case ScriptEvent::Key: s.key(e.code, e.down); break;
        case ScriptEvent::TouchDown: s.touch(e.x, e.y, true); break;
        case ScriptEvent::TouchUp: s.touch(e.x, e.y, false); break;
        case ScriptEvent::TouchMove: s.touch_move(e.x, e.y); break;
      }
    }
    if (o.autoplay) bot.play(s.world(), s.input());
    s.frame();
    const bool want_dump = dump.is_open() && (o.dump_every > 0     ? f % o.dump_every == 0
                                              : !dump_at.empty() ? dump_at.count(f) != 0
                                                                 : f == o.frames);
    if (want_dump) dump << dump_frame(s.world(), s.sounds(), o.dump_kinds) << '\n';
    for (const Screenshot& shot : o.screenshots) {
      if (shot.frame == f && !eng::write_png(s.canvas().render_last_frame(), shot.path)) {
        status = fail("cannot write screenshot " + shot.path);
      }
    }
  }
  return status;
}

}  // namespace app

/*
 * Rebuilds the conditions a run was recorded under, then feeds its events back. The order matters:
 * options and save folder first, prepare_build before the stage is built, hold_as_begun right
 * after it, then next_frame once per game frame. RunEvents keeps a reference, so the Run must
 * outlive it.
 */
#include "app/run_start.hpp"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/atomic_file.hpp"
#include "engine/input.hpp"
#include "engine/world.hpp"
#include "game/core/save_file.hpp"
#include "game/frontend/reinicio.hpp"

namespace app {

namespace {

// The save a run's stage build reads its settings from.
std::string settings_save(const RunSettings& s) {
  std::string text = "[guardar1]\n";
  const std::pair<const char*, double> keys[] = {{"tutorial", s.tutorial}, {"tutorialrecov", s.tutorialrecov},
                                                 {"idioma", s.idioma},     {"sonido", s.sonido},
                                                 {"musica", s.musica}};
  for (const auto& [key, value] : keys) text += std::string(key) + "=" + game::encode_save_value(value) + "\n";
  return text;
}

}  // namespace

Options run_options(const Run& run) {
  Options o;
  o.headless = true;
  o.display_w = run.display_w;
  o.display_h = run.display_h;
  o.desktop_boot = run.desktop_boot;
  o.services = run.services;
  o.lang = "en";  // the save holds the language: the system's is never asked
  return o;
}

PlayFolder::PlayFolder(const RunSettings& settings) {
  std::error_code ec;
  // mkdtemp writes the unique name over the XXXXXX in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "yatai-run-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return;
  path_ = pattern;
  // A folder without its save is removed and path_ emptied, which leaves the destructor nothing to
  // do.
  if (!eng::write_file_atomic(path_ + "/guardar.ini", settings_save(settings))) {
    std::filesystem::remove_all(path_, ec);
    path_.clear();
  }
}

PlayFolder::~PlayFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void prepare_build(eng::World& w, const Run& run) {
  w.seed_next_build(run.seed);
  if (const auto& c = run.carried) {
    // The stage is built under it, as the session's was.
    auto* r = w.create<game::reinicio>(c->x, c->y);
    r->inicio = c->inicio;
    r->alto = c->alto;
    r->transi = c->transi;
    r->cambio = c->cambio;
  }
}

void hold_as_begun(eng::Input& in, const eng::World& w, const Run& run) {
  for (const int k : run.held_keys) in.key_event(k, true);
  for (const eng::Input::Pointer& held : run.held_pointers) in.pointer_event(held.id, held.x, held.y, true);
  // Sampling here uses up the presses before the first frame samples the input.
  in.sample(w.display());
}

void RunEvents::next_frame(const std::function<void(const ScriptEvent&)>& apply) {
  ++frame_;
  // The cursor stops at the first event of another frame, so events must be in frame order from 1:
  // with events at 1, 1 and 3, three calls apply two, none and one.
  for (; next_ < run_.events.size() && run_.events[next_].frame == frame_; ++next_) apply(run_.events[next_]);
}

}  // namespace app

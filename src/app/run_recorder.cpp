/*
 * Turns live play into a Run: begin takes a snapshot of the world, the save's settings and the
 * held input, the event methods append to it through add, and after_frame hands it over once the
 * results figures exist. The open_ flag ties them together: add and after_frame do nothing until
 * begin sets it, and finishing or overrunning clears it. Calling begin again mid-run drops what
 * was gathered so far.
 */
#include "app/run_recorder.hpp"

#include <algorithm>
#include <utility>

#include "app/frozen_lookup.hpp"
#include "engine/game_services.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"
#include "game/core/save_file.hpp"
#include "game/frontend/reinicio.hpp"
#include "game/play/constructor.hpp"
#include "game/results/resultados.hpp"

namespace app {

std::optional<RunFigures> results_figures(const eng::World& w, long frames) {
  const auto* c = w.find<game::constructor>();
  if (!c || !w.exists<game::resultados>()) return std::nullopt;
  return RunFigures{c->cuenta, c->cuentapiezas, c->cuentaperfe, c->cuentacomandas, frames};
}

void RunRecorder::mark_next(std::string ticket, std::string challenge) {
  next_ticket_ = std::move(ticket);
  next_challenge_ = std::move(challenge);
}

void RunRecorder::begin(const eng::World& w, const eng::Input& in) {
  run_ = Run{};
  run_.build = build_id();
  run_.seed = w.build_seed();
  run_.display_w = w.display().display_w;
  run_.display_h = w.display().display_h;
  run_.desktop_boot = game::setup.desktop_boot;
  run_.services = game::setup.services && game::setup.services->available();
  {
    // As the build read them (it has put in what was missing).
    game::SaveFile f;
    RunSettings& s = run_.settings;
    s.tutorial = f.read("guardar1", "tutorial", 1);
    s.tutorialrecov = f.read("guardar1", "tutorialrecov", 1);
    s.idioma = f.read("guardar1", "idioma", 0);
    s.sonido = f.read("guardar1", "sonido", 1);
    s.musica = f.read("guardar1", "musica", 1);
  }
  if (const auto* r = any_of<game::reinicio>(w)) {
    run_.carried = RunCarried{r->inicio, r->x, r->y, r->alto, r->transi, r->cambio};
  }
  for (int code = 0; code < 256; ++code)
    if (in.key_held(code)) run_.held_keys.push_back(code);
  run_.held_pointers = in.pointers_down();
  // The list starts from the pointers already held, so their moves are recorded though their press
  // came before the run.
  down_.clear();
  for (const eng::Input::Pointer& p : run_.held_pointers) down_.push_back(p.id);
  // Taking the marks empties them, so a later build without a new mark_next is recorded with none.
  run_.ticket = std::exchange(next_ticket_, {});
  run_.challenge = std::exchange(next_challenge_, {});
  base_ = static_cast<long>(w.frame_number());
  build_ = w.build_count();
  open_ = true;
}

void RunRecorder::add(ScriptEvent e) {
  if (!open_) return;
  // Frames become relative to the build: with base_ at 500, an event sampled by frame 501 is
  // stored as frame 1.
  e.frame -= base_;
  run_.events.push_back(e);
}

void RunRecorder::key(long frame, int code, bool down) { add({ScriptEvent::Key, frame, code, down}); }

void RunRecorder::pointer(long frame, int id, double x, double y, eng::InputListener::Phase phase) {
  using Phase = eng::InputListener::Phase;
  const auto it = std::find(down_.begin(), down_.end(), id);
  if (phase == Phase::Move && it == down_.end()) return;  // a mouse that hovers
  // A repeated Down is recorded again but listed once, and an Up is recorded even for an id not in
  // the list, such as one cleared by away.
  if (phase == Phase::Down && it == down_.end()) down_.push_back(id);
  if (phase == Phase::Up && it != down_.end()) down_.erase(it);
  const auto kind = phase == Phase::Down   ? ScriptEvent::TouchDown
                    : phase == Phase::Move ? ScriptEvent::TouchMove
                                           : ScriptEvent::TouchUp;
  add({kind, frame, id, false, x, y, true});
}

void RunRecorder::away(long frame) {
  add({ScriptEvent::Away, frame});
  down_.clear();
}

std::optional<Run> RunRecorder::after_frame(const eng::World& w) {
  if (!open_) return std::nullopt;
  const long frames = static_cast<long>(w.frame_number()) - base_;
  // Checked before the length limit, so a run whose results show at exactly kMaxRunFrames is still
  // returned.
  if (const std::optional<RunFigures> figures = results_figures(w, frames)) {
    open_ = false;
    run_.figures = *figures;
    return std::move(run_);
  }
  if (frames >= kMaxRunFrames) {
    open_ = false;  // longer than any run a replay takes: kept no more
    run_.events.clear();
  }
  return std::nullopt;
}

}  // namespace app

// run.hpp -- a session's run: what one session of play started from, every input event it was
// given by game frame, and the figures it claims; and its text, read with hard bounds. What a
// server checks a score by, replaying it (replay.hpp).
//
// A run starts at the stage build the session plays in (the frames of a title before play
// belong to it: they draw random numbers) and ends on the frame its results screen first
// shows. What from before it changes its play is in its header: the build's seed, the
// display, the boot and whether the game services are there, the save's settings that a
// build reads (tutorial flags, language, sound, music), the restart transition it was built
// under (play again, back to the title), and what was held down as it began. The rest of the
// save (records, totals, achievements) changes nothing before the results screen.
//
// The text is an input script with a header (see input_script.hpp), its pointers in display
// pixels:
//   # yatai-crane run 1
//   # build 0123456789abcdef
//   # seed 1234                     the stage build's seed
//   # display 1080x1920
//   # boot phone|desktop
//   # services on|off
//   # save tutorial=0 tutorialrecov=0 idioma=0 sonido=1 musica=1
//   # carried reinicio inicio=0 x=160 y=400 alto=370 transi=362 cambio=1   (if any)
//   # held key CODE                 (one a key held as it began)
//   # held pointer X Y ID           (one a pointer down as it began)
//   # ticket TOKEN                  (reserved: a server's signed seed and its time)
//   # challenge DAY                 (reserved: the daily challenge it was played for)
//   FRAME ...                       the events, frame 1 the build's first, in frame order
//   # frames N                      then the figures it claims
//   # points P
//   # pieces N
//   # perfect N
//   # orders N
//   # end
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_script.hpp"
#include "engine/input.hpp"

namespace app {

inline constexpr std::size_t kMaxRunBytes = 1 << 20;
inline constexpr long kMaxRunFrames = 432'000;  // two hours of play

// What a session claims: the director's cuenta, cuentapiezas, cuentaperfe and
// cuentacomandas when its results screen first shows, and the frames from its stage build
// to that one.
struct RunFigures {
  double points = 0, pieces = 0, perfect = 0, orders = 0;
  long frames = 0;
  bool operator==(const RunFigures&) const = default;
};

// The save's settings that a stage build reads, as numbers stored.
struct RunSettings {
  double tutorial = 1, tutorialrecov = 1, idioma = 0, sonido = 1, musica = 1;
};

// The restart transition (`reinicio`) a stage build was made under, as the build found it.
struct RunCarried {
  int inicio = 0;
  double x = 0, y = 0, alto = 0, transi = 0;
  int cambio = 0;
};

struct Run {
  std::string build;  // the game core's build id
  std::uint64_t seed = 0;
  int display_w = 1080, display_h = 1920;
  bool desktop_boot = false;
  bool services = true;
  RunSettings settings;
  std::optional<RunCarried> carried;
  std::vector<int> held_keys;
  std::vector<eng::Input::Pointer> held_pointers;  // display pixels
  std::string ticket;     // empty: none (an offline session)
  std::string challenge;  // empty: none
  std::vector<ScriptEvent> events;  // frame 1 is the stage build's first frame
  RunFigures figures;
};

// This build's id: a hash of the game core's sources, the same for its native and browser
// builds.
const char* build_id();

// Reads a run's text: nothing, with a one-line `error`, for a text over kMaxRunBytes, one that
// does not end with its figures (truncated), a line that is not what its place asks for
// (malformed, with its number), or a run over kMaxRunFrames.
std::optional<Run> parse_run(std::string_view text, std::string& error);
std::string format_run(const Run& run);
// Reads the run file at `path`: nothing, with a one-line `error` that names the file, for one
// that cannot be read (missing, not a regular file, over kMaxRunBytes) or is not a run.
std::optional<Run> read_run_file(const std::string& path, std::string& error);

}  // namespace app

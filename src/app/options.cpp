/*
 * Turns the command line into one Options value, in a single pass from left to right, and stops at
 * the first fault with a one-line message in `error`. Small helpers check digits, ranges, lists
 * and names; pairs of options that exclude each other are judged after the pass, when their order
 * no longer matters. Two later steps work on the result: one fills in a services address from the
 * environment or the build when the command line gave none, the other compares the frames asked
 * for with the run's length, so o.frames must be final by then.
 */
#include "app/options.hpp"

#include <cerrno>
#include <cstdlib>

#include "app/input_script.hpp"
#include "platform/services/server_address.hpp"

namespace app {

// YATAI_VERSION has to be a string literal, since it is joined to the name by the compiler.
const char* const kNameAndVersion = "yatai-crane " YATAI_VERSION;

// The defaults and limits in this text are written by hand. They repeat the initial values in
// Options and the checks in parse_options, so a change there (600 frames, 1080x1920) needs the
// same change here.
const char* const kUsage =
    "usage: yatai-crane [OPTION...]              play in a window\n"
    "       yatai-crane --headless [OPTION...]   play with no window, for tests and tools\n"
    "\n"
    "Options:\n"
    "  --headless              no window: virtual clock, scripted input, dumps, screenshots\n"
    "  --frames N              headless: end after frame N (default 600, or the length of\n"
    "                          the recording given with --input)\n"
    "  --seed S                repeatable runs: every stage build seeds S plus its count\n"
    "  --save-dir DIR          keep the save file guardar.ini in DIR (created if missing)\n"
    "                          instead of the user's data folder (see Environment)\n"
    "  --data-dir DIR          the game's data files (idiomas.ini.txt, fonts/) are in DIR\n"
    "  --display WxH           headless: the display in pixels (default 1080x1920)\n"
    "  --lang en|es            the system's language at the first launch\n"
    "  --start title|play      open on the title (default) or straight into play\n"
    "  --desktop-boot          the desktop boot: a fixed 1080x1920 window, no sound\n"
    "  --services on|off|URL   the game services: on this device (on, the default), none\n"
    "                          (off), or the yatai-services server at URL, such as\n"
    "                          http://127.0.0.1:8180 (the window: see YATAI_SERVICES)\n"
    "  --autoplay              the built-in player plays (headless: a summary at the end;\n"
    "                          in the window a demo, until a key, click or button is pressed)\n"
    "  --give-up N             with --autoplay: after N frames of a session the player lets\n"
    "                          its pieces fall, so that sessions end (soak runs)\n"
    "  --input FILE            headless: play the input script FILE; a recording's comments\n"
    "                          give the seed, display, start, language and length unless\n"
    "                          given here\n"
    "  --record FILE           write every input event of the run to FILE as an input script\n"
    "  --runs DIR              headless: write each session that reaches its results screen\n"
    "                          to DIR as a run (run-0001.txt, ...), which a replay verifies\n"
    "  --watch FILE            play the run in FILE (as --runs writes them) marked as a\n"
    "                          replay, then the title; any key, click or touch leaves it\n"
    "                          (headless: for the run's length unless --frames is given)\n"
    "  --dump FILE.jsonl       headless: the state after the last frame, one JSON line\n"
    "  --dump-at F,F,...       ... after these frames instead\n"
    "  --dump-every N          ... after every Nth frame instead\n"
    "  --dump-kinds K,K,...    the dump also lists every live object of these kinds\n"
    "  --screenshot F:PATH.png headless: the picture after frame F (may be repeated)\n"
    "  --version               print the name and version\n"
    "  --help, -h              print this help\n"
    "\n"
    "Input script lines: FRAME down|up (the game button), FRAME key CODE down|up,\n"
    "FRAME touch X Y down|move|up [POINTER] (stage units), FRAME pointer X Y ... (display\n"
    "pixels), FRAME away (the window lost the player: the pause page opens where it can);\n"
    "# starts a comment.\n"
    "\n"
    "In the window:\n"
    "  Up arrow                the game button: hold to move the claw, release to drop it,\n"
    "                          press to grab and again to let the piece go (Space too,\n"
    "                          outside play: the title, the lessons, the results)\n"
    "  Down arrow              open the order card\n"
    "  Enter, Space            activate the focused control on menu pages and results\n"
    "  arrow keys              move the focus between controls\n"
    "  Esc, P                  pause and resume in play\n"
    "  Esc, Backspace          back, on a menu page\n"
    "  F11, Alt+Enter          full screen\n"
    "  mouse, touch            the game button anywhere but the top strip; tap controls\n"
    "  gamepad                 A the game button and activate, B back, Start pause,\n"
    "                          d-pad focus\n"
    "\n"
    "Environment:\n"
    "  YATAI_SOFTWARE_RENDER=1 draw the window with the software rasterizer instead of the\n"
    "                          graphics card\n"
    "  XDG_DATA_HOME           the save file is in $XDG_DATA_HOME/yatai-crane/ when this is\n"
    "                          an absolute path (a relative one is ignored, as the XDG rules\n"
    "                          say), else in HOME/.local/share/yatai-crane/\n"
    "  HOME                    the home folder when it is an absolute path; else the home the\n"
    "                          system lists for the user; with neither, give --save-dir\n"
    "  YATAI_SERVICES=URL      the window plays on the game-services server at URL unless\n"
    "                          --services says otherwise (headless runs never read it)\n"
    "  XDG_CONFIG_HOME         the window's place is remembered in\n"
    "                          $XDG_CONFIG_HOME/yatai-crane/window.ini when this is an\n"
    "                          absolute path, else in $HOME/.config/yatai-crane/window.ini\n"
    "\n"
    "A save folder that cannot be made, looked at or written, or that another copy of the game\n"
    "is using, is said in one line; the game then plays on without saving.\n"
    "\n"
    "Exit status: 0 on success; 2 on a bad argument, input file or a file that cannot be\n"
    "written; 1 when the game cannot go on (no window, out of memory), one line on stderr\n"
    "saying why. A run ended by SIGINT or SIGTERM finishes its save, then ends by that signal.\n";

namespace {

// `out` is written on success only, so a caller's default survives a refused string. "007" gives
// 7; "", "+5", " 5" and "5x" are refused.
bool parse_long(const std::string& s, long& out) {
  // Plain digits only: strtol alone would take signs and leading spaces.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  // strtol sets errno on overflow but does not clear it on success, so an old error would make a
  // good number look bad. Without the test of errno, a number too large would pass as LONG_MAX.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// A frame number or count, 1..kMaxFrame.
bool parse_frame(const std::string& s, long& out) {
  long v;
  // parse_long comes first because v has no value until it succeeds. The error messages in
  // parse_options spell the upper limit out as text, so they must change along with kMaxFrame.
  if (!parse_long(s, v) || v < 1 || v > kMaxFrame) return false;
  out = v;
  return true;
}

// Every item between separators, empty ones too ("" is one empty item), so that none is
// dropped unseen.
std::vector<std::string> split(const std::string& s, char sep) {
  // Starting with one empty item means the result is never empty and back() is valid from the
  // first character. "a,,b" gives "a", "" and "b"; "a," gives "a" and "".
  std::vector<std::string> out(1);
  for (const char c : s) {
    if (c == sep) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// A kind's name as the game spells them: letters, digits and underscores.
bool is_kind_name(const std::string& s) {
  // The test for empty is needed because find_first_not_of finds nothing wrong in an empty string.
  // It makes a list such as "a,,b" fail instead of losing an item.
  return !s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos;
}

}  // namespace

// When an option with a single value is repeated, the last one wins, while --dump-at and
// --screenshot add to their lists. --help and --version do not end the pass, so a bad argument
// after them is still an error.
std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error) {
  Options o;
  bool dump_at_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument as the value and moves i past it, so that the loop does not
    // read it as an option. The value is not looked at: "--input --headless" names a file called
    // "--headless".
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    // Returns nullopt so that a branch can set the message and leave in one statement. "--frames
    // 0" gives "--frames 0: needs a number of frames, ...".
    auto bad = [&](const std::string& v, const char* what) {
      error = a + " " + v + ": " + what;
      return std::nullopt;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--give-up") {
      if (!next(v)) return std::nullopt;
      // The range starts at 1, which keeps 0 in Options free to mean that the player never gives
      // up.
      if (!parse_frame(v, o.give_up)) return bad(v, "needs a number of frames, 1 to 1000000000000");
    } else if (a == "--desktop-boot") {
      o.desktop_boot = true;
    } else if (a == "--frames") {
      if (!next(v)) return std::nullopt;
      if (!parse_frame(v, o.frames)) return bad(v, "needs a number of frames, 1 to 1000000000000");
      // Kept apart from the number because "--frames 600" gives the same value as the default.
      o.frames_given = true;
    } else if (a == "--seed") {
      if (!next(v)) return std::nullopt;
      // A seed may use all 64 bits, more than parse_long's signed result can hold, so the
      // conversion is done here with the same clearing of errno.
      errno = 0;
      char* end = nullptr;
      const unsigned long long s = std::strtoull(v.c_str(), &end, 10);
      // The digits test is what refuses "-1": strtoull takes a minus sign and wraps the value
      // round to 18446744073709551615 without an error.
      if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos || errno != 0 || *end != '\0') {
        return bad(v, "needs a whole number, 0 to 18446744073709551615");
      }
      o.seed = s;
    } else if (a == "--save-dir") {
      if (!next(o.save_dir)) return std::nullopt;
      // An empty save_dir means the user's data folder to main, so an empty value, as from an
      // unset shell variable, would quietly save there instead of in the folder the user meant.
      if (o.save_dir.empty()) return bad("\"\"", "needs a folder (leave the option out for the user's data folder)");
    } else if (a == "--data-dir") {
      if (!next(o.data_dir)) return std::nullopt;
      // Empty stands for the default here as well, and check_data_dir lets it through, so it has
      // to be caught at this point.
      if (o.data_dir.empty()) return bad("\"\"", "needs a folder (leave the option out for the game's own data)");
    } else if (a == "--display") {
      if (!next(v)) return std::nullopt;
      const auto parts = split(v, 'x');
      long w, h;
      // The order matters: the count is tested before parts[1] is read, and w and h are compared
      // only after both were parsed. "1080x" fails on its empty second part and "1x2x3" on its
      // three parts. The upper limit also lets both sizes fit an int in the casts below.
      if (parts.size() != 2 || !parse_long(parts[0], w) || !parse_long(parts[1], h) || w < 16 ||
          h < 16 || w > 8192 || h > 8192) {
        return bad(v, "needs WIDTHxHEIGHT in pixels, 16 to 8192 each");
      }
      o.display_w = static_cast<int>(w);
      o.display_h = static_cast<int>(h);
      o.display_given = true;
    } else if (a == "--lang") {
      if (!next(o.lang)) return std::nullopt;
      if (o.lang != "en" && o.lang != "es") return bad(o.lang, "needs en or es");
    } else if (a == "--input") {
      if (!next(o.input)) return std::nullopt;
    } else if (a == "--record") {
      if (!next(o.record)) return std::nullopt;
    } else if (a == "--runs") {
      if (!next(o.runs)) return std::nullopt;
    } else if (a == "--watch") {
      if (!next(o.watch)) return std::nullopt;
    } else if (a == "--dump") {
      if (!next(o.dump)) return std::nullopt;
    } else if (a == "--dump-at") {
      if (!next(v)) return std::nullopt;
      // One bad item refuses the whole list, so "10,,20" is an error. Good items are kept in the
      // order given, duplicates included.
      for (const std::string& f : split(v, ',')) {
        long n;
        if (!parse_frame(f, n)) return bad(v, "needs frame numbers 1 to 1000000000000, separated by commas");
        o.dump_at.push_back(n);
      }
      dump_at_given = true;
    } else if (a == "--dump-every") {
      if (!next(v)) return std::nullopt;
      // Never 0 when given, so the check after the loop can read a value above 0 as "the option
      // was used".
      if (!parse_frame(v, o.dump_every)) return bad(v, "needs a number of frames, 1 to 1000000000000");
    } else if (a == "--screenshot") {
      if (!next(v)) return std::nullopt;
      const auto colon = v.find(':');
      long f;
      // The split is at the first colon, so the path may hold more of them: "120:a:b.png" is frame
      // 120 and the path "a:b.png". A missing colon is tested first, before its position is used;
      // "120:" is refused for its empty path.
      if (colon == std::string::npos || !parse_frame(v.substr(0, colon), f) ||
          colon + 1 == v.size()) {
        return bad(v, "needs FRAME:PATH.png");
      }
      o.screenshots.push_back({f, v.substr(colon + 1)});
    } else if (a == "--services") {
      if (!next(v)) return std::nullopt;
      // All three service fields are set anew each time, so a later --services fully replaces an
      // earlier one: a URL followed by "on" leaves services on and no URL.
      o.services_given = true;
      o.services = v != "off";
      o.services_url.clear();
      if (v != "on" && v != "off") {
        std::string why;
        const auto address = eng::parse_server_address(v, why);
        // c_str() points into a temporary string that lives until this statement ends; bad copies
        // the text into `error` before that.
        if (!address) return bad(v, ("needs on, off or a server's address: it " + why).c_str());
        // The address is stored as the parser writes it back, not as it was typed.
        o.services_url = address->text();
      }
    } else if (a == "--start") {
      if (!next(v)) return std::nullopt;
      if (v != "title" && v != "play") return bad(v, "needs title or play");
      o.start_play = v == "play";
      // Tells an explicit "--start title" from the default, which leaves start_play false too.
      o.start_given = true;
    } else if (a == "--dump-kinds") {
      if (!next(v)) return std::nullopt;
      // A repeated --dump-kinds replaces the earlier list, unlike --dump-at, which adds to it.
      o.dump_kinds = split(v, ',');
      for (const std::string& kind : o.dump_kinds) {
        if (!is_kind_name(kind)) return bad(v, "needs kind names (letters, digits, _) separated by commas");
      }
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      error = "unknown option " + a + " (yatai-crane --help lists the options)";
      return std::nullopt;
    }
  }
  // Tested after the loop so that the two options are caught in either order.
  if (dump_at_given && o.dump_every > 0) {
    error = "--dump-at and --dump-every cannot be used together";
    return std::nullopt;
  }
  if (!o.watch.empty() && (!o.input.empty() || !o.record.empty() || o.autoplay)) {
    error = "--watch plays the run's own input: it cannot go with --input, --record or --autoplay";
    return std::nullopt;
  }
  return o;
}

// Call it after parse_options, since it relies on services_given and headless. When it returns
// true without finding an address, `o` is left as it was, and services_url stays empty.
bool services_from_environment(Options& o, std::string& error) {
  if (o.services_given || o.headless) return true;
  const char* env = std::getenv("YATAI_SERVICES");
  // A variable that is set but empty counts as not set, and the build's address is used. The
  // pointer is tested before it is read because getenv returns null for an unset variable.
  const std::string url = env && *env ? env : YATAI_SERVICES_URL;
  if (url.empty()) return true;
  std::string why;
  const auto address = eng::parse_server_address(url, why);
  if (!address) {
    // The message names the source of the bad address, so that the user knows whether to correct
    // the variable or the build.
    error = std::string(env && *env ? "YATAI_SERVICES " : "the built-in game services address ") + url +
            ": not a server's address: it " + why;
    return false;
  }
  o.services_url = address->text();
  return true;
}

// Names the first offender, with screenshots looked at before dumps. The last frame itself is
// allowed: with o.frames at 600, frame 600 passes and 601 is reported.
std::string frames_past_the_end(const Options& o) {
  const std::string last = " is after the run's last frame, " + std::to_string(o.frames);
  for (const Screenshot& shot : o.screenshots) {
    if (shot.frame > o.frames) return "--screenshot " + std::to_string(shot.frame) + ":" + shot.path + ": frame " + std::to_string(shot.frame) + last;
  }
  for (const long f : o.dump_at) {
    if (f > o.frames) return "--dump-at: frame " + std::to_string(f) + last;
  }
  return {};
}

}  // namespace app

#include "app/options.hpp"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace app {

const char* const kUsage =
    "usage: yatai-crane [--headless] [--frames N] [--seed S] [--save-dir DIR] [--display WxH]\n"
    "                   [--lang en|es] [--input FILE] [--dump FILE.jsonl]\n"
    "                   [--dump-at F,F,...|--dump-every N] [--screenshot F:PATH.png ...]\n"
    "                   [--services on|off] [--autoplay] [--start title|play] [--data-dir DIR]\n"
    "                   [--desktop-boot] [--dump-kinds K,K,...]\n";

namespace {

bool parse_long(const std::string& s, long& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, sep)) out.push_back(item);
  return out;
}

}  // namespace

std::optional<Options> parse_options(int argc, const char* const* argv, std::string& error) {
  Options o;
  bool dump_at_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    auto bad = [&](const std::string& v, const char* what) {
      error = a + " " + v + ": " + what;
      return std::nullopt;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--desktop-boot") {
      o.desktop_boot = true;
    } else if (a == "--frames") {
      if (!next(v)) return std::nullopt;
      if (!parse_long(v, o.frames) || o.frames < 1) return bad(v, "needs a whole number of frames, 1 or more");
    } else if (a == "--seed") {
      if (!next(v)) return std::nullopt;
      long s;
      if (!parse_long(v, s) || s < 0) return bad(v, "needs a whole number, 0 or more");
      o.seed = static_cast<unsigned long long>(s);
    } else if (a == "--save-dir") {
      if (!next(o.save_dir)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!next(o.data_dir)) return std::nullopt;
    } else if (a == "--display") {
      if (!next(v)) return std::nullopt;
      const auto parts = split(v, 'x');
      long w, h;
      if (parts.size() != 2 || !parse_long(parts[0], w) || !parse_long(parts[1], h) || w < 16 ||
          h < 16 || w > 8192 || h > 8192) {
        return bad(v, "needs WIDTHxHEIGHT in pixels, 16 to 8192 each");
      }
      o.display_w = static_cast<int>(w);
      o.display_h = static_cast<int>(h);
    } else if (a == "--lang") {
      if (!next(o.lang)) return std::nullopt;
      if (o.lang != "en" && o.lang != "es") return bad(o.lang, "needs en or es");
    } else if (a == "--input") {
      if (!next(o.input)) return std::nullopt;
    } else if (a == "--dump") {
      if (!next(o.dump)) return std::nullopt;
    } else if (a == "--dump-at") {
      if (!next(v)) return std::nullopt;
      for (const std::string& f : split(v, ',')) {
        long n;
        if (!parse_long(f, n) || n < 1) return bad(v, "needs frame numbers 1 or more, separated by commas");
        o.dump_at.push_back(n);
      }
      dump_at_given = true;
    } else if (a == "--dump-every") {
      if (!next(v)) return std::nullopt;
      if (!parse_long(v, o.dump_every) || o.dump_every < 1) return bad(v, "needs a whole number, 1 or more");
    } else if (a == "--screenshot") {
      if (!next(v)) return std::nullopt;
      const auto colon = v.find(':');
      long f;
      if (colon == std::string::npos || !parse_long(v.substr(0, colon), f) || f < 1 ||
          colon + 1 == v.size()) {
        return bad(v, "needs FRAME:PATH.png");
      }
      o.screenshots.push_back({f, v.substr(colon + 1)});
    } else if (a == "--services") {
      if (!next(v)) return std::nullopt;
      if (v != "on" && v != "off") return bad(v, "needs on or off");
      o.services = v == "on";
    } else if (a == "--start") {
      if (!next(v)) return std::nullopt;
      if (v != "title" && v != "play") return bad(v, "needs title or play");
      o.start_play = v == "play";
    } else if (a == "--dump-kinds") {
      if (!next(v)) return std::nullopt;
      o.dump_kinds = split(v, ',');
    } else if (a == "--help" || a == "-h") {
      error = "help";
      return std::nullopt;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  if (dump_at_given && o.dump_every > 0) {
    error = "--dump-at and --dump-every cannot be used together";
    return std::nullopt;
  }
  return o;
}

}  // namespace app

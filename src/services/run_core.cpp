// A stand-in for the game core's replay, until the game records its sessions: it reads the
// run's text as the game will write it (a header, the input events by frame, the figures it
// claims) and "plays" it by a fixed rule: each `down` scores its frame modulo 97, plus one.
#include "services/run_core.hpp"

#include <charconv>
#include <fstream>
#include <iterator>
#include <ostream>

#include "app/data_dir.hpp"
#include "services/secrets.hpp"

namespace svc {

namespace {

constexpr std::string_view kFirstLine = "# yatai-crane run 1";
constexpr std::size_t kMaxRunText = 1 << 20;
constexpr std::int64_t kMaxFrames = 432'000;  // two hours of play

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  while (!line.empty()) {
    const auto start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const auto end = line.find(' ');
    out.push_back(line.substr(0, end));
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  return out;
}

template <class T>
bool number(std::string_view s, T& out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

struct StandInRun {
  RunFacts facts;
  std::vector<std::int64_t> downs;  // frames
};

std::variant<StandInRun, RunRefusal> parse(std::string_view text) {
  const auto malformed = [](const std::string& why) { return RunRefusal{RunFault::Malformed, "malformed: " + why}; };
  if (text.size() > kMaxRunText) return RunRefusal{RunFault::TooLong, "larger than 1 MB"};
  if (text.substr(0, kFirstLine.size()) != kFirstLine) return malformed("not a run of this game");
  StandInRun r;
  std::string canonical;
  bool figures = false, end = false;
  int line_no = 0;
  for (std::string_view rest = text; !rest.empty();) {
    const auto eol = rest.find('\n');
    const std::string_view line = rest.substr(0, eol);
    rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
    if (++line_no == 1) continue;
    if (end) return malformed("line " + std::to_string(line_no) + ": nothing may follow \"# end\"");
    const auto w = words(line);
    const auto bad = [&] { return malformed("line " + std::to_string(line_no)); };
    if (w.empty()) return bad();
    if (w[0] == "#") {
      if (w.size() == 2 && w[1] == "end" && figures) {
        end = true;
      } else if (w.size() != 3) {
        return bad();
      } else if (w[1] == "frames") {
        if (!number(w[2], r.facts.frames) || r.facts.frames < 1) return bad();
        if (r.facts.frames > kMaxFrames) {
          return RunRefusal{RunFault::TooLong, "too long: " + std::to_string(r.facts.frames) +
                                                   " frames, more than 2 hours (432000)"};
        }
        figures = true;
      } else if (w[1] == "points") {
        if (!number(w[2], r.facts.points)) return bad();
      } else if (w[1] == "build") {
        r.facts.build = w[2];
      } else if (w[1] == "seed") {
        if (!number(w[2], r.facts.seed)) return bad();
      } else if (w[1] == "ticket") {
        r.facts.ticket = w[2];
        continue;  // not part of what makes two runs the same
      } else if (w[1] == "challenge") {
        r.facts.challenge = w[2];
        continue;
      }
    } else {
      std::int64_t frame = 0;
      if (figures || !number(w[0], frame) || frame < 1 || w.size() < 2) return bad();
      if (w[1] == "down") r.downs.push_back(frame);
    }
    canonical.append(line).push_back('\n');
  }
  if (!end) return RunRefusal{RunFault::Malformed, "truncated: it does not end with its figures and \"# end\""};
  r.facts.key = hash_secret(canonical);
  return r;
}

}  // namespace

std::variant<RunFacts, RunRefusal> read_run(std::string_view text) {
  auto r = parse(text);
  if (auto* refusal = std::get_if<RunRefusal>(&r)) return *refusal;
  return std::get<StandInRun>(r).facts;
}

RunVerdict replay_run(std::string_view text, const std::string&) {
  auto parsed = parse(text);
  if (auto* refusal = std::get_if<RunRefusal>(&parsed)) {
    return {RunVerdict::Kind::Refused, refusal->fault == RunFault::TooLong ? "too-long" : "malformed", refusal->reason};
  }
  const StandInRun& r = std::get<StandInRun>(parsed);
  if (r.facts.build != core_build()) return {RunVerdict::Kind::Refused, "old-build", "unknown build " + r.facts.build};
  std::int64_t points = 0;
  for (const std::int64_t f : r.downs) {
    if (f > r.facts.frames) return {RunVerdict::Kind::Refused, "figures", "no results screen by frame " + std::to_string(r.facts.frames)};
    points += f % 97 + 1;
  }
  if (points != r.facts.points) {
    return {RunVerdict::Kind::Refused, "figures",
            "points claimed " + std::to_string(r.facts.points) + ", replayed " + std::to_string(points)};
  }
  return {RunVerdict::Kind::Verified, "", ""};
}

const std::string& core_build() {
  static const std::string build = "stand-in-1";
  return build;
}

std::string default_core_data_dir() { return app::default_data_dir(); }

int verify_files(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                 const std::string& data_dir) {
  int status = 0;
  for (const std::string& path : files) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      err << "yatai-services: cannot read " << path << "\n";
      status = 1;
      continue;
    }
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const RunVerdict v = replay_run(text, data_dir);
    if (v.kind == RunVerdict::Kind::Verified) {
      out << path << ": verified: " << std::get<RunFacts>(read_run(text)).points << " points\n";
    } else {
      out << path << ": refused: " << v.reason << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace svc

/*
 * Holds a list of replay commands keyed by game build. The constructor puts this program's own
 * core first, which own relies on; add runs another program once to learn its build and appends it
 * if that build is new.
 */
#include "services/cores.hpp"

#include "services/replay_worker.hpp"
#include "services/run_core.hpp"

namespace svc {

Cores::Cores(const std::string& data_dir) {
  // The very program that runs, even once an update has replaced its file.
  cores_.push_back({core_build(), {"/proc/self/exe", "replay", "--data-dir", data_dir}});
}

bool Cores::add(const std::string& program, std::string& error) {
  // A program that gives no answer is handled like one whose answer names no build: both leave
  // build empty.
  const WorkerEnd end = run_worker({program, "--version"}, "", WorkerLimits{5, 10});
  const std::string build = end.answered ? build_of_version(end.output) : "";
  if (build.empty()) {
    error = "--core " + program + " does not say its game build (yatai-services --version)";
    return false;
  }
  if (find(build)) {
    error = "--core " + program + " is of build " + build + ", which this server replays already";
    return false;
  }
  // Its own game data, beside it: an earlier build reads the data it shipped with.
  cores_.push_back({build, {program, "replay"}});
  return true;
}

// The pointer leads into cores_, so a later successful add may leave it dangling.
const Core* Cores::find(std::string_view build) const {
  for (const Core& c : cores_) {
    if (c.build == build) return &c;
  }
  return nullptr;
}

std::vector<std::string> Cores::builds() const {
  std::vector<std::string> out;
  for (const Core& c : cores_) out.push_back(c.build);
  return out;
}

std::string build_of_version(std::string_view line) {
  constexpr std::string_view kMark = "(game build ";
  const auto at = line.find(kMark);
  if (at == std::string_view::npos) return "";
  const auto start = at + kMark.size();
  const auto end = line.find(')', start);
  // Refuses a missing bracket, an empty id and one of more than 64 characters.
  if (end == std::string_view::npos || end == start || end - start > 64) return "";
  const std::string_view build = line.substr(start, end - start);
  for (const char c : build) {
    // Only ASCII letters and digits pass, so an id with a space or a dash gives an empty result.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return "";
  }
  return std::string(build);
}

}  // namespace svc

// The game core's runs (src/app/run.hpp, replay.hpp) as the server sees them.
#include "services/run_core.hpp"

#include <optional>

#include "app/data_dir.hpp"
#include "app/replay.hpp"
#include "app/run.hpp"
#include "engine/printable.hpp"
#include "services/secrets.hpp"

namespace svc {

namespace {

// The reader's bounds of size and length; everything else it refuses is malformed. A reason
// may quote the run's line: it is kept to one printable line, as it is stored and shown.
RunRefusal refusal_of(const std::string& reason) {
  const bool long_run = reason.rfind("too long", 0) == 0 || reason.rfind("larger than", 0) == 0;
  return {long_run ? RunFault::TooLong : RunFault::Malformed, eng::printable(reason)};
}

std::int64_t whole(double v) { return static_cast<std::int64_t>(v); }

}  // namespace

std::variant<RunFacts, RunRefusal> read_run(std::string_view text) {
  std::string error;
  std::optional<app::Run> run = app::parse_run(text, error);
  if (!run) return refusal_of(error);
  RunFacts f;
  f.build = run->build;
  f.seed = run->seed;
  f.ticket = run->ticket;
  f.challenge = run->challenge;
  f.frames = run->figures.frames;
  f.points = whole(run->figures.points);
  // The session itself, written out in the one way the game writes it, without what a copy
  // could change freely.
  run->ticket.clear();
  run->challenge.clear();
  f.key = hash_secret(app::format_run(*run));
  return f;
}

RunVerdict replay_run(std::string_view text, const std::string& data_dir) {
  std::string error;
  const std::optional<app::Run> run = app::parse_run(text, error);
  if (!run) {
    const RunRefusal r = refusal_of(error);
    return {RunVerdict::Kind::Refused, r.fault == RunFault::TooLong ? "too-long" : "malformed", r.reason};
  }
  if (run->build != app::build_id()) {
    return {RunVerdict::Kind::Refused, "old-build", "unknown build " + eng::printable(run->build.substr(0, 32))};
  }
  const app::Verdict v = app::replay_run(*run, data_dir);
  if (v.verified) return {RunVerdict::Kind::Verified, "", ""};
  // The one refusal that is the machine's and not the run's: no folder to replay in.
  if (v.reason.rfind("cannot ", 0) == 0) return {RunVerdict::Kind::Failed, "", v.reason};
  return {RunVerdict::Kind::Refused, "figures", eng::printable(v.reason)};
}

const std::string& core_build() {
  static const std::string build = app::build_id();
  return build;
}

std::string default_core_data_dir() { return app::default_data_dir(); }

int verify_files(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                 const std::string& data_dir) {
  return app::verify_files(files, out, err, data_dir);
}

}  // namespace svc

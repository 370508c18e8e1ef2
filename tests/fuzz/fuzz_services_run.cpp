// The server's checks of a posted run take any bytes: what it reads of a run keeps the run's
// bounds, and a post of it is a bad request, a refusal with a known code, or a run to replay
// with its key, never a crash. An input whose first byte is odd is made this build's and given
// a ticket of this server for its seed first, so that the ticket's checks are reached too
// whatever build its run was recorded with.
#include <algorithm>
#include <string>
#include <string_view>
#include <variant>

#include "harnesses.hpp"
#include "services/cores.hpp"
#include "services/run_checks.hpp"
#include "services/run_core.hpp"
#include "services/secrets.hpp"

namespace fuzz {

namespace {

constexpr std::int64_t kNow = 1'800'000'000'000;

bool known_code(const std::string& code) {
  static const char* kCodes[] = {"figures", "malformed", "too-long", "old-build", "ticket", "too-fast"};
  return std::any_of(std::begin(kCodes), std::end(kCodes), [&](const char* c) { return code == c; });
}

}  // namespace

void services_run(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  static const bool sodium = svc::init_secrets();
  static const svc::Tickets tickets("the fuzzer's server");
  static const svc::Cores cores("");
  FUZZ_CHECK(sodium);
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto read = svc::read_run(text);
  const auto* facts = std::get_if<svc::RunFacts>(&read);
  if (facts) {
    FUZZ_CHECK(facts->frames >= 1 && facts->frames <= 432'000);
    FUZZ_CHECK(facts->points >= 0 && facts->points <= 1'000'000'000);
    FUZZ_CHECK(facts->key.size() == 64);
    if (data[0] % 2 && text.find('\n') != std::string::npos) {
      const std::int64_t day = kNow / 86'400'000;
      const std::string ticket = facts->challenge.empty()
                                     ? tickets.issue(1, facts->seed, kNow - 600'000)
                                     : tickets.issue(1, facts->seed, kNow - 600'000, day);
      text.insert(text.find('\n') + 1, "# ticket " + ticket + "\n");
      if (const auto build = text.find("\n# build "); build != std::string::npos) {
        const auto end = text.find('\n', build + 1);
        text.replace(build + 9, end == std::string::npos ? std::string::npos : end - build - 9, svc::core_build());
      }
    }
  } else {
    FUZZ_CHECK(!std::get<svc::RunRefusal>(read).reason.empty());
  }
  const svc::Board board = data[0] % 4 < 2 ? svc::Board::HighScore : svc::Board::Daily;
  const svc::RunCheck c = svc::check_run(text, board, facts ? facts->points : 1, 1, cores, tickets, kNow);
  if (!c.bad_request.empty()) return;
  if (c.refusal.empty()) {
    FUZZ_CHECK(c.code.empty() && c.run_key.size() == 64);
  } else {
    FUZZ_CHECK(known_code(c.code));
    FUZZ_CHECK(one_printable_line(c.refusal));
  }
}

}  // namespace fuzz

YATAI_FUZZ_ENTRY(services_run)

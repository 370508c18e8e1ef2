/*
 * Replays a run in a child process and turns the way it ended into a verdict. The parent forks,
 * writes the run to the child's input, closes that pipe, reads the answer until end of file or the
 * deadline, then reaps the child with its processor time. The child's side reads its input to the
 * end, replays it and prints one line, which the parent parses back. The line format is therefore
 * shared by replay_worker_main and verdict_of, and the two must change together.
 */
#include "services/replay_worker.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <vector>

namespace svc {

namespace {

constexpr std::size_t kMaxAnswer = 4096;

// In the child, between fork and exec: only system calls.
[[noreturn]] void exec_worker(char* const* argv, int in, int out, int cpu_seconds) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the server
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);  // the server's threads block its stop signals
  const rlimit cpu{static_cast<rlim_t>(cpu_seconds), static_cast<rlim_t>(cpu_seconds + 1)};
  setrlimit(RLIMIT_CPU, &cpu);  // SIGXCPU at the limit, SIGKILL a second later
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  // dup2 clears close-on-exec on the copies, so descriptors 0 and 1 survive the exec while the
  // pipe ends they came from do not.
  dup2(in, 0);
  dup2(out, 1);
  syscall(SYS_close_range, 3u, ~0u, 0u);  // nothing of the server's: its sockets, its database
  execv(argv[0], argv);
  // A failed exec ends here with status 127, which replay_in_worker reports as a failed worker.
  // _exit skips the server's exit handlers and buffered output, which the fork copied.
  _exit(127);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The worker's answer, read until it closes its output or the time runs out.
bool read_answer(int fd, std::chrono::steady_clock::time_point deadline, std::string& answer) {
  char buf[512];
  for (;;) {
    // Worked out afresh on each pass, so neither interrupted calls nor output arriving in small
    // pieces can extend the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    // Past the cap the bytes are still read and dropped, so a talkative worker does not block on a
    // full pipe.
    if (answer.size() < kMaxAnswer) answer.append(buf, static_cast<std::size_t>(n));
  }
}

// "verified", "refused CODE REASON" or "failed REASON".
RunVerdict verdict_of(const std::string& answer) {
  const std::string line = answer.substr(0, answer.find('\n'));
  if (line == "verified") return {RunVerdict::Kind::Verified, "", ""};
  if (line.rfind("refused ", 0) == 0) {
    const std::string rest = line.substr(8);
    const auto space = rest.find(' ');
    // Split at the first space only: "refused a b c" gives code "a" and reason "b c". Without a
    // second space the line counts as no verdict.
    if (space != std::string::npos) return {RunVerdict::Kind::Refused, rest.substr(0, space), rest.substr(space + 1)};
  }
  if (line.rfind("failed ", 0) == 0) return {RunVerdict::Kind::Failed, "", line.substr(7)};
  return {RunVerdict::Kind::Failed, "", "the replay gave no verdict"};
}

}  // namespace

WorkerEnd run_worker(const std::vector<std::string>& command, std::string_view input, const WorkerLimits& limits) {
  std::vector<std::string> args = command;
  // Built before the fork, because the child may not allocate. The pointers refer into args, which
  // must stay unchanged until the exec.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  WorkerEnd end;
  int to[2], from[2];
  if (pipe2(to, O_CLOEXEC) != 0) return end;
  if (pipe2(from, O_CLOEXEC) != 0) {
    close(to[0]);
    close(to[1]);
    return end;
  }
  const pid_t pid = fork();
  if (pid == 0) exec_worker(argv.data(), to[0], from[1], limits.cpu_seconds);
  // The parent must drop the child's ends: while it held from[1] open, reading the answer would
  // never reach end of file.
  close(to[0]);
  close(from[1]);
  if (pid < 0) {
    close(to[1]);
    close(from[0]);
    return end;
  }
  end.started = true;
  // The input fits the pipe's buffer or the worker reads it all before it works: either way
  // the write ends.
  write_all(to[1], input);
  // Gives the worker its end of input; its read loop waits for that.
  close(to[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wall_seconds);
  end.answered = read_answer(from[0], deadline, end.output);
  close(from[0]);
  // Killed before the wait, which would otherwise last as long as the worker does.
  if (!end.answered) ::kill(pid, SIGKILL);
  rusage usage{};
  // wait4 reports the usage of this child alone, even when other workers run at the same time.
  while (wait4(pid, &end.status, 0, &usage) < 0 && errno == EINTR) {
  }
  end.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return end;
}

RunVerdict replay_in_worker(const std::vector<std::string>& command, std::string_view run, const WorkerLimits& limits) {
  const WorkerEnd end = run_worker(command, run, limits);
  if (!end.started) return {RunVerdict::Kind::Failed, "", "no worker process"};
  // Tested before the missing answer and exit status, since a worker stopped for processor time
  // would match those too. With a cap of 5, a SIGKILL after 6 s of processor time is a refusal,
  // but one at the wall-clock deadline after 2 s is a failure.
  if (WIFSIGNALED(end.status) && (WTERMSIG(end.status) == SIGXCPU || end.cpu_seconds >= limits.cpu_seconds)) {
    return {RunVerdict::Kind::Refused, "too-slow",
            "its replay takes more than " + std::to_string(limits.cpu_seconds) + " s of processor time"};
  }
  if (!end.answered) return {RunVerdict::Kind::Failed, "", "the replay did not end in time"};
  if (!WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0) {
    return {RunVerdict::Kind::Failed, "", "the replay's worker failed"};
  }
  return verdict_of(end.output);
}

int replay_worker_main(const std::string& data_dir) {
  std::string run;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, stdin)) > 0;) {
    run.append(buf, n);
    if (run.size() > (std::size_t{1} << 20) + 1) break;  // past the cap: the run reads as too large
  }
  const RunVerdict v = replay_run(run, data_dir);
  switch (v.kind) {
    case RunVerdict::Kind::Verified: std::cout << "verified\n"; break;
    case RunVerdict::Kind::Refused: std::cout << "refused " << v.code << " " << v.reason << "\n"; break;
    case RunVerdict::Kind::Failed: std::cout << "failed " << v.reason << "\n"; break;
  }
  std::cout.flush();
  // Any verdict that could be written exits with 0, even a refusal; 1 means the line was not
  // delivered.
  return std::cout ? 0 : 1;
}

}  // namespace svc

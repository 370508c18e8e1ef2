// client_file.hpp -- the game-services client's file beside the save: the player's account on
// one server and the posts not yet answered, in order. Read once with the save's care; replaced
// whole, atomically and readable by its owner only (it holds the account's secret), by a
// writer thread, or at once where there are no threads. At most kMaxClientFileBytes. The secret is never written anywhere
// else, nor said on any output.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <thread>
#define YATAI_CLIENT_FILE_THREAD 1
#endif

namespace eng {

// A post waiting for the server's answer. Its key makes a post sent again count once.
struct Post {
  enum class Kind { Unlock, Score, Run };
  Kind kind = Kind::Unlock;
  std::string target;  // the achievement's or the board's id
  std::int64_t value = 0;  // a score's, a run's points
  std::string key;     // its idempotency key: 32 hex digits
  std::string run;     // a session's run, as the game wrote it
  bool operator==(const Post&) const = default;
};

// The file holds a few runs of sessions (a run is at most 1 MiB, most a few KB).
inline constexpr std::size_t kMaxClientFileBytes = 8 << 20;

struct ClientRecord {
  std::string server;  // the address the account is on
  std::string player;  // empty: no account
  std::string secret;
  std::string name;    // the display name; empty for none
  std::vector<Post> outbox;
  bool operator==(const ClientRecord&) const = default;
};

// The file's text and back. A line that does not read is left out (parse's `intact` false).
std::string format_record(const ClientRecord& r);
ClientRecord parse_record(const std::string& text, bool& intact);

class ClientFile {
 public:
  // Reads the file at `path`. One that is there but cannot be read is told once on the
  // standard error and never written over (the client keeps the run's record in memory); a
  // damaged one is set aside whole as PATH.damaged and what still reads is kept.
  explicit ClientFile(std::string path);
  // Finishes the last write handed over.
  ~ClientFile();
  ClientFile(const ClientFile&) = delete;
  ClientFile& operator=(const ClientFile&) = delete;

  const ClientRecord& loaded() const { return loaded_; }
  const std::string& path() const { return path_; }
  // Hands the record over to be written: returns its number (1, 2, ...). A record handed over
  // while an earlier one waits replaces it.
  std::uint64_t keep(const ClientRecord& r);
  // The number of the last record whose write is over: on disk, or failed (told once).
  std::uint64_t settled() const;

 private:
  void write(const std::string& text, std::uint64_t number);

  const std::string path_;
  ClientRecord loaded_;
  bool kept_ = false;  // the file is left as it is: nothing is written
  std::uint64_t handed_ = 0;
  mutable std::mutex mutex_;
  std::uint64_t settled_ = 0;
  bool warned_ = false;
#ifdef YATAI_CLIENT_FILE_THREAD
  std::condition_variable wake_;
  std::optional<std::pair<std::uint64_t, std::string>> pending_;
  bool stopping_ = false;
  std::thread writer_;
#endif
};

}  // namespace eng

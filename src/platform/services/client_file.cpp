/*
 * Keeps a client's account and its unsent posts in one small ini text file. The constructor reads
 * the file into loaded_, and each later change is handed over whole to keep(), which numbers it
 * and writes it, on a writer thread where that is built in. settled() tells how far the writing
 * has come. Once kept_ is set, the file on disk is not written again. The mutex guards what both
 * threads touch: the pending record, the stop flag, settled_ and warned_.
 */
#include "platform/services/client_file.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "engine/atomic_file.hpp"
#include "engine/base64.hpp"
#include "engine/ini.hpp"
#include "engine/printable.hpp"

namespace eng {

namespace {

constexpr const char* kAccount = "account";
constexpr const char* kOutbox = "outbox";
// The file holds the account's secret, so it and its damaged copy are for their owner alone.
constexpr mode_t kOwnerOnly = 0600;
constexpr std::size_t kMaxNameBytes = 64;  // 16 characters of at most four bytes

bool word_of(std::string_view s, std::size_t min, std::size_t max, bool (*ok)(char)) {
  if (s.size() < min || s.size() > max) return false;
  for (const char c : s)
    if (!ok(c)) return false;
  return true;
}
bool id_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool hex(char c) { return digit(c) || (c >= 'a' && c <= 'f'); }

// "unlock ID KEY", "score ID VALUE KEY" or "run ID POINTS KEY BASE64".
std::optional<Post> parse_post(std::string_view line) {
  std::vector<std::string_view> w;
  // An empty word counts too: a doubled or trailing space makes one word too many, and the line is
  // refused.
  for (std::size_t at = 0; at <= line.size();) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    w.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  Post p;
  if (w.size() == 3 && w[0] == "unlock") {
    p.kind = Post::Kind::Unlock;
  } else if ((w.size() == 4 && w[0] == "score") || (w.size() == 5 && w[0] == "run")) {
    p.kind = w[0] == "run" ? Post::Kind::Run : Post::Kind::Score;
    const std::string_view v = w[2];
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), p.value);
    // The digit check also refuses a sign. Leading zeros pass, but "007" is written back as "7",
    // so parse_record then reports the text as not intact.
    if (!word_of(v, 1, 10, digit) || ec != std::errc() || end != v.data() + v.size() ||
        p.value < (p.kind == Post::Kind::Run ? 0 : 1) || p.value > 1'000'000'000) {
      return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  p.target = w[1];
  // The key is word 2 of an unlock, which has no value, and word 3 of the others.
  p.key = w[3 - (p.kind == Post::Kind::Unlock)];
  if (p.kind == Post::Kind::Run) {
    std::optional<std::string> run = base64_decode(w[4]);
    if (!run || run->empty()) return std::nullopt;
    p.run = std::move(*run);
  }
  if (!word_of(p.target, 1, 32, id_char) || !word_of(p.key, 32, 32, hex)) return std::nullopt;
  return p;
}

// Must stay the exact inverse of parse_post, because parse_record compares the rewritten text with
// what it read.
std::string format_post(const Post& p) {
  if (p.kind == Post::Kind::Unlock) return "unlock " + p.target + " " + p.key;
  const std::string head = (p.kind == Post::Kind::Run ? "run " : "score ") + p.target + " " + std::to_string(p.value) + " " + p.key;
  return p.kind == Post::Kind::Run ? head + " " + base64_encode(p.run) : head;
}

}  // namespace

std::string format_record(const ClientRecord& r) {
  IniFile ini;
  if (!r.server.empty()) ini.set(kAccount, "server", r.server);
  if (!r.player.empty()) {
    ini.set(kAccount, "player", r.player);
    ini.set(kAccount, "secret", r.secret);
    if (!r.name.empty()) ini.set(kAccount, "name", base64_encode(r.name));  // any text reads back
  }
  for (std::size_t i = 0; i < r.outbox.size(); ++i) ini.set(kOutbox, std::to_string(i + 1), format_post(r.outbox[i]));
  return ini.serialize();
}

ClientRecord parse_record(const std::string& text, bool& intact) {
  const IniFile ini = IniFile::parse(text);
  ClientRecord r;
  r.server = ini.get(kAccount, "server").value_or("");
  const std::string player = ini.get(kAccount, "player").value_or("");
  const std::string secret = ini.get(kAccount, "secret").value_or("");
  const std::optional<std::string> name = base64_decode(ini.get(kAccount, "name").value_or(""));
  // Player and secret stand or fall together; a bad name is dropped alone and leaves the account
  // usable.
  if (word_of(player, 1, 19, digit) && player[0] != '0' && word_of(secret, 16, 128, id_char)) {
    r.player = player;
    r.secret = secret;
    if (name && name->size() <= kMaxNameBytes) r.name = *name;
  }
  for (const std::string& k : ini.keys(kOutbox)) {
    if (const auto p = parse_post(ini.get(kOutbox, k).value_or(""))) r.outbox.push_back(*p);
  }
  // Writing the result again must give the same bytes, so a dropped post, an unknown key or a gap
  // in the outbox numbers all count as damage.
  intact = ini.intact() && format_record(r) == text;
  return r;
}

ClientFile::ClientFile(std::string path) : path_(std::move(path)) {
  remove_stale_temps(path_);
  const FileRead f = read_file_capped(path_, kMaxClientFileBytes);
  if (f.status == ReadStatus::Missing) return;
  if (f.status != ReadStatus::Ok) {
    // Stops every later write, so a file that could not be read is not replaced by an empty
    // record.
    kept_ = warned_ = true;
    std::fprintf(stderr, "yatai-crane: %s; it is kept as it is, and the game services keep this run's posts in memory\n",
                 read_problem(path_, f, kMaxClientFileBytes).c_str());
    return;
  }
  bool intact = true;
  loaded_ = parse_record(f.bytes, intact);
  if (intact) return;
  // What did not read is kept aside for whoever wants to look; what did is played on.
  if (const WriteResult w = write_file_atomic(path_ + ".damaged", f.bytes, kOwnerOnly); !w && !w.replaced) {
    kept_ = warned_ = true;
    std::fprintf(stderr, "yatai-crane: %s is damaged and cannot be set aside (%s); it is kept as it is\n",
                 printable(path_).c_str(), std::generic_category().message(w.error).c_str());
    return;
  }
  std::fprintf(stderr, "yatai-crane: %s was damaged: it is kept as %s.damaged, and what could still be read is used\n",
               printable(path_).c_str(), printable(path_).c_str());
  // Rewrites the file at once from what was read; this comes last because the damaged bytes must
  // be set aside first.
  keep(loaded_);
}

ClientFile::~ClientFile() {
#ifdef YATAI_CLIENT_FILE_THREAD
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the writer cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  if (writer_.joinable()) writer_.join();  // the writer empties its queue first
#endif
}

// Call from one thread at a time: handed_ is counted outside the lock. The record is on its way,
// not yet on disk, when this returns from the threaded path.
std::uint64_t ClientFile::keep(const ClientRecord& r) {
  const std::uint64_t number = ++handed_;
  std::string text = format_record(r);
#ifdef YATAI_CLIENT_FILE_THREAD
  if (!kept_) {
    std::unique_lock lock(mutex_);
    if (!writer_.joinable()) {
      try {
        writer_ = std::thread([this] {
          std::unique_lock held(mutex_);
          for (;;) {
            wake_.wait(held, [this] { return pending_ || stopping_; });
            // Stopping counts only once nothing is pending, so the last record handed over is
            // still written.
            if (!pending_) return;
            auto [n, t] = std::move(*pending_);
            pending_.reset();
            // Released during the disk work, so keep() need not wait for it, and because write()
            // takes the same mutex itself.
            held.unlock();
            write(t, n);
            held.lock();
          }
        });
      } catch (const std::system_error&) {
        lock.unlock();
        write(text, number);  // no thread to be had: written here
        return number;
      }
    }
    // Replaces a record the writer has not taken yet. Each one is complete, so only the newest
    // matters: if 3 replaces 2, settled_ goes from 1 to 3.
    pending_.emplace(number, std::move(text));
    wake_.notify_all();
    return number;
  }
#endif
  write(text, number);
  return number;
}

std::uint64_t ClientFile::settled() const {
  std::lock_guard lock(mutex_);
  return settled_;
}

void ClientFile::write(const std::string& text, std::uint64_t number) {
  // EPERM stands for the refusal; warned_ was set along with kept_, so nothing more is printed.
  const WriteResult w = kept_ ? WriteResult{EPERM} : write_file_atomic(path_, text, kOwnerOnly);
  std::lock_guard lock(mutex_);
  // A failed write settles its number too: settled means the attempt is over, not that the record
  // is on disk.
  settled_ = std::max(settled_, number);
  if (w || warned_) return;
  warned_ = true;
  std::fprintf(stderr, "yatai-crane: cannot write %s (%s); the game services keep this run's posts in memory\n",
               printable(path_).c_str(), std::generic_category().message(w.error).c_str());
}

}  // namespace eng

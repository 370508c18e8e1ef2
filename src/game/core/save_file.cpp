#include "game/core/save_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/atomic_file.hpp"
#include "engine/printable.hpp"
#include "engine/base64.hpp"

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <thread>
#define YATAI_SAVE_THREAD 1
#endif

namespace game {

namespace {

std::string reason(int error) { return std::generic_category().message(error); }

// What the run knows of its save. The game thread opens and closes; the writer thread takes
// the latest whole text and replaces the file with it. One mutex guards it all.
class Store {
 public:
  ~Store() {
#ifdef YATAI_SAVE_THREAD
    {
      std::lock_guard<std::mutex> lock(m);
      stopping = true;
    }
    cv.notify_all();
    if (writer.joinable()) writer.join();  // the loop empties the queue before it ends
#endif
  }

  std::mutex m;
  std::condition_variable cv;
  std::string dir, path = "guardar.ini";
  eng::IniFile ini;           // the save as the run knows it
  bool saving = true;         // false: nothing is written for the rest of the run
  bool disk_current = true;   // the file holds `ini`: an open reads the file again
  std::optional<std::string> pending;  // the text the writer is to write next
  bool writing = false;                // the writer is writing
  std::string problem;                 // the run's first problem, told once
  bool notice_due = false;
  bool damage_told = false;            // a damaged save was set aside this run
  bool damage_notice_due = false;
#ifdef YATAI_SAVE_THREAD
  bool background = true;  // closes hand their write to the writer thread
  bool stopping = false;
  std::thread writer;
#else
  bool background = false;
#endif

  // The first problem of the run is told; later ones are not (the lock is held).
  void report(const std::string& what) {
    if (!problem.empty()) return;
    problem = what;
    notice_due = true;
    std::fprintf(stderr, "yatai-crane: %s\n", what.c_str());
  }
  void stop_saving(const std::string& why) {
    saving = false;
    report(why + "; progress will not be saved");
  }

  // Reads the file into `ini`. A file that is there but cannot be read is never written
  // over: the run keeps what it had (the defaults, at start) and stops saving.
  void load() {
    const eng::FileRead r = eng::read_file_capped(path, kMaxSaveBytes);
    switch (r.status) {
      case eng::ReadStatus::Ok:
        take(r.bytes);
        break;
      case eng::ReadStatus::Missing:
        ini = eng::IniFile();
        break;
      default:
        stop_saving(eng::read_problem(path, r, kMaxSaveBytes) + "; it is kept as it is");
        break;
    }
  }

  // Plays on from every key that still reads. A damaged save is first set aside whole, then
  // replaced by what could be read, so that the damage is told once and not at every start.
  void take(const std::string& bytes) {
    ini = eng::IniFile::parse(bytes);
    bool damaged = !ini.intact();
    for (const char* section : {"guardar1", "guardar2", "lgs"}) {
      for (const std::string& key : ini.keys(section)) {
        if (!decode_save_value(*ini.get(section, key))) {
          ini.erase(section, key);
          damaged = true;
        }
      }
    }
    if (!damaged || !saving) return;  // a run that cannot save leaves the file as it is
    const std::string aside = path + ".damaged";
    if (const eng::WriteResult w = eng::write_file_atomic(aside, bytes); !w && !w.replaced) {
      stop_saving(eng::printable(path) + " is damaged and cannot be set aside as " +
                  eng::printable(aside) + " (" + reason(w.error) + "); it is kept as it is");
      return;
    }
    if (!damage_told) {
      damage_told = damage_notice_due = true;
      std::fprintf(stderr, "yatai-crane: %s was damaged: it is kept as %s, and what could still be read is played on\n",
                   eng::printable(path).c_str(), eng::printable(aside).c_str());
    }
    write();
  }

  void write_failed(const eng::WriteResult& r) {
    report("cannot save progress to " + eng::printable(path) + " (" + reason(r.error) + ")" +
           (r.replaced ? "" : "; the last saved progress is kept"));
  }

  // Hands the whole save to the disk (the lock is held).
  bool write() {
    disk_current = false;
#ifdef YATAI_SAVE_THREAD
    if (background && !writer.joinable()) {
      try {
        writer = std::thread([this] { writer_loop(); });
      } catch (const std::system_error&) {
        background = false;  // no thread to be had (low on memory): each close writes itself
      }
    }
    if (background) {
      pending = ini.serialize();
      cv.notify_all();
      return true;
    }
#endif
    const eng::WriteResult r = eng::write_file_atomic(path, ini.serialize());
    if (r) {
      disk_current = true;
    } else {
      write_failed(r);
    }
    return r;
  }

  void wait_idle(std::unique_lock<std::mutex>& lock) {
    cv.wait(lock, [this] { return !pending && !writing; });
  }

 private:
#ifdef YATAI_SAVE_THREAD
  void writer_loop() {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      cv.wait(lock, [this] { return pending || stopping; });
      if (!pending) return;
      const std::string text = std::move(*pending);
      pending.reset();
      writing = true;
      const std::string target = path;
      lock.unlock();
      const eng::WriteResult r = eng::write_file_atomic(target, text);
      lock.lock();
      writing = false;
      if (!r) {
        write_failed(r);
      } else if (!pending) {
        disk_current = true;
      }
      cv.notify_all();
    }
  }
#endif
};

Store& store() {
  static Store s;
  return s;
}

}  // namespace

namespace {
int folders_set = 0;
}  // namespace

int save_folder_count() { return folders_set; }

void set_save_dir(const std::string& dir) {
  ++folders_set;
  Store& s = store();
  std::unique_lock<std::mutex> lock(s.m);
  s.wait_idle(lock);
  if (s.dir != dir && !s.dir.empty()) eng::release_folder(s.dir);
  s.dir = dir;
  s.path = (std::filesystem::path(dir) / "guardar.ini").string();
  s.ini = eng::IniFile();
  s.saving = true;
  s.disk_current = true;
  s.problem.clear();
  s.notice_due = false;
  s.damage_told = s.damage_notice_due = false;

  // Nothing here may throw: a folder that cannot even be looked at is one more unusable one.
  const std::string folder = dir.empty() ? "." : dir;
  std::error_code made, looked;
  if (!dir.empty()) std::filesystem::create_directories(dir, made);
  if (!std::filesystem::is_directory(folder, looked)) {
    const std::error_code why = made ? made : looked ? looked : std::make_error_code(std::errc::not_a_directory);
    s.stop_saving(std::string(made ? "cannot create" : "cannot open") + " the save folder " +
                  eng::printable(folder) + " (" + why.message() + ")");
    return;
  }
  const int claim = eng::claim_folder(folder);
  if (claim == EWOULDBLOCK) {
    s.stop_saving("another copy of the game is using the save folder " + eng::printable(folder));
  } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    s.stop_saving("the save folder " + eng::printable(folder) + " cannot be written (" +
                  reason(errno) + ")");
  }
  // A save that links elsewhere is written there, so that folder must take the write.
  int link_error = 0;
  const std::string target = eng::link_target(s.path, link_error);
  const std::string target_folder = std::filesystem::path(target).parent_path().string();
  if (s.saving && link_error != 0) {
    s.stop_saving("the save " + eng::printable(s.path) + " is a link that cannot be followed (" +
                  reason(link_error) + ")");
  } else if (s.saving && target != s.path && ::access(target_folder.c_str(), W_OK | X_OK) != 0) {
    s.stop_saving("the save " + eng::printable(s.path) + " links to " + eng::printable(target) +
                  ", whose folder cannot be written (" + reason(errno) + ")");
  }
  // A file the player made read-only stays as it is.
  struct stat st;
  if (s.saving && ::stat(s.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
    s.stop_saving(eng::printable(s.path) + " is read-only");
  }
  s.load();
  if (claim == 0) eng::remove_stale_temps(s.path);
}

std::string save_path() { return store().path; }

std::string save_problem() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.m);
  return s.problem;
}

SaveNotice take_save_notice() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.m);
  if (std::exchange(s.damage_notice_due, false)) return SaveNotice::Repaired;
  return std::exchange(s.notice_due, false) ? SaveNotice::NotSaved : SaveNotice::None;
}

void flush_saves() {
  Store& s = store();
  std::unique_lock<std::mutex> lock(s.m);
  s.wait_idle(lock);
}

void write_saves_in_background(bool on) {
  Store& s = store();
  std::unique_lock<std::mutex> lock(s.m);
  s.wait_idle(lock);
#ifdef YATAI_SAVE_THREAD
  s.background = on;
#else
  (void)on;
  s.background = false;
#endif
}

std::string encode_save_value(double n) {
  if (!(n > 0) || !std::isfinite(n)) n = 0;  // also keeps "-0" out
  char digits[320];
  std::snprintf(digits, sizeof digits, "%.0f", std::round(n));
  return eng::base64_encode(digits);
}

std::optional<double> decode_save_value(std::string_view text) {
  const std::optional<std::string> decimal = eng::base64_decode(text);
  if (!decimal || decimal->empty()) return std::nullopt;
  double n = 0;
  for (const char c : *decimal) {
    if (c < '0' || c > '9') return std::nullopt;
    n = std::min(n * 10 + (c - '0'), kMaxSaveValue);  // exact: never above 1e10 + 9
  }
  return n;
}

SaveFile::SaveFile() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.m);
  if (s.saving && s.disk_current) s.load();  // the file may have been changed from outside
  ini_ = s.ini;
}

SaveFile::~SaveFile() { close(); }

bool SaveFile::has_section(const std::string& section) const { return ini_.has_section(section); }

bool SaveFile::has_key(const std::string& section, const std::string& key) const {
  return ini_.has_key(section, key);
}

double SaveFile::read(const std::string& section, const std::string& key, double def) const {
  const std::optional<std::string> text = ini_.get(section, key);
  const std::optional<double> n = text ? decode_save_value(*text) : std::nullopt;
  return n.value_or(def);
}

void SaveFile::write(const std::string& section, const std::string& key, double n) {
  Change c{section, key, encode_save_value(n)};
  ini_.set(c.section, c.key, c.text);
  changes_.push_back(std::move(c));
}

bool SaveFile::close() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.m);
  if (changes_.empty()) return s.saving;
  for (const Change& c : changes_) s.ini.set(c.section, c.key, c.text);
  changes_.clear();
  return s.saving && s.write();
}

}  // namespace game

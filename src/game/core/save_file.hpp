// save_file.hpp -- the save file guardar.ini: where it lives, the short open, read or write,
// close access that a handler makes, the writes that go to disk off the game thread, and what
// the run does when the file cannot be read or written. Each value is the base64 of a whole
// decimal number.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ini.hpp"

namespace game {

// The largest number a read gives (a larger stored one reads as this): far beyond any
// player's totals, and small enough for every sum and whole-number cast the game makes.
inline constexpr double kMaxSaveValue = 1e9;
// A save file larger than this is not the game's: it is left alone and treated as unreadable.
inline constexpr std::size_t kMaxSaveBytes = 1 << 20;

// The save folder, set once at start (--save-dir or the platform's data folder). Finishes
// the writes queued for the previous folder, creates the folder if needed, claims it for this
// copy of the game, removes what interrupted writes left behind and reads the save. Whatever
// keeps the run from saving (a folder that cannot be created, looked at or written, another
// copy of the game holding it, a save that cannot be read, is not a regular file, is
// read-only or oversized, or links to a folder that cannot be written) is reported once, and
// the run then plays on from what it could read, in memory, writing nothing. A damaged save
// (bytes, lines, names or values that do not read) is set aside whole as guardar.ini.damaged
// and replaced by every key that still reads; that is told once too.
void set_save_dir(const std::string& dir);
// DIR/guardar.ini (just "guardar.ini", in the working folder, while no folder is set).
std::string save_path();
// How many times a save folder has been set: what keeps files read beside the save current.
int save_folder_count();

// Why this run's progress is not (or not all) on disk; empty while all is well. The first
// problem of a run is printed on stderr as one line when it happens.
std::string save_problem();
// The on-screen notices, each once a run, the first time it is asked after it happened: a
// damaged save set aside and repaired, and a run that cannot save (the first problem).
enum class SaveNotice { None, Repaired, NotSaved };
SaveNotice take_save_notice();

// Waits until every queued write is on disk (or has failed). The game's end calls it.
void flush_saves();
// Whether closes hand their write to a writer thread (the default where threads exist) or
// write before returning (the browser without threads). Finishes queued writes first.
void write_saves_in_background(bool on);

// The stored text of n: base64 of its whole decimal text, rounded; negative or not a number
// gives 0.
std::string encode_save_value(double n);
// The number a stored text holds, at most kMaxSaveValue; nothing if it is not base64 of a
// whole non-negative decimal number (a sign, a fraction or an exponent read as the default).
std::optional<double> decode_save_value(std::string_view text);

// One open, read or write, close access. Opening takes the save as the run knows it: the
// file as it is on disk, or the last write while that is still on its way or could not be
// made. Closing (or the destructor) applies the keys written to it and hands the whole file
// to the writer, which replaces it atomically (a link stays, and its target is replaced).
// Every section and key read from the file is kept as it was, those of other sections too,
// so a rewrite loses nothing the game knows.
class SaveFile {
 public:
  SaveFile();
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  bool has_section(const std::string& section) const;
  bool has_key(const std::string& section, const std::string& key) const;
  // The key's number; `def` when the key is absent or its text does not decode.
  double read(const std::string& section, const std::string& key, double def) const;
  void write(const std::string& section, const std::string& key, double n);
  // Applies pending changes. True if they are saved or on their way to the disk; false if
  // this run cannot save them (the run keeps them in memory).
  bool close();

 private:
  struct Change {
    std::string section, key, text;
  };
  eng::IniFile ini_;
  std::vector<Change> changes_;
};

}  // namespace game

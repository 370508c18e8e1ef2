// atomic_file.hpp -- whole-file reads, and replacing a file so that a crash or power loss
// leaves either the old or the new contents, never a broken mix.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The file's bytes, or nothing if it is missing or cannot be read (a folder, no permission).
std::optional<std::string> read_file(const std::string& path);

// The temporary file a write of `path` goes through: `path` + ".tmp", in the same folder, so
// the final rename never crosses file systems.
std::string temp_path_for(const std::string& path);

// Writes `bytes` to the temporary file, syncs it, renames it over `path` and syncs the folder.
// Returns false if the file could not be replaced; the old file is then untouched and the
// temporary file removed. A failure to sync the folder after the rename is not reported: the
// new file is in place by then.
bool write_file_atomic(const std::string& path, std::string_view bytes);

// Calls `listener` after every file this module has replaced (null: none). The browser uses it
// to copy its files to lasting storage the moment they are written.
void on_file_replaced(void (*listener)(const std::string& path));

// Removes the temporary file an interrupted write of `path` may have left (call at start).
void remove_stale_temps(const std::string& path);

}  // namespace eng

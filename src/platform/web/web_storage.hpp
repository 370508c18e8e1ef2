// web_storage.hpp -- keeps the game's files (the save, the local services' reports) in the
// browser's lasting storage. The page copies the stored files into the save folder before
// the game starts; from then on every file the game replaces is written through at once, in
// one storage transaction, so the old record stays whole until the new one is in.
#pragma once

namespace platform {

// The folder the page fills from storage and the game saves in.
inline constexpr const char* kSaveDir = "/save";

// Starts writing replaced files of the save folder through to storage.
void keep_saves_in_storage();

}  // namespace platform

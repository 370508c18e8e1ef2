// web_storage.hpp -- keeps the game's files (the save, the local services' reports) in the
// browser's lasting storage. The page copies the stored files into the save folder before
// the game starts; from then on every file the game replaces is written through at once, in
// one storage transaction, so the old record stays whole until the new one is in. One tab at a
// time owns the stored files: in any other, the save folder counts as claimed by another copy
// of the game, which plays on without saving and says so.
#pragma once

namespace platform {

// The folder the page fills from storage and the game saves in.
inline constexpr const char* kSaveDir = "/save";

// Starts writing replaced files of the save folder through to storage, and makes the folder
// claimed elsewhere while another tab of the game owns the stored files.
void keep_saves_in_storage();

}  // namespace platform

// achievement_texts.hpp -- the names and descriptions of the 20 achievements in English and
// Spanish, as the game-services screens show them. Each description says what it asks.
#pragma once

namespace game {

struct AchievementText {
  const char* name;
  const char* description;
};

// Achievement n (1..20) in language idioma (0 English, 1 Spanish); anything out of range
// reads as the first achievement in English, so a bad index never reads past the table.
const AchievementText& achievement_text(int n, int idioma);

}  // namespace game

// palette.hpp -- the game's own colours that many objects share.
#pragma once
#include "engine/types.hpp"

namespace game {

inline constexpr eng::Color kSunRed{250, 90, 90};        // the sun, and the game's accent
inline constexpr eng::Color kCream{240, 219, 192};       // the evening sky, paper
inline constexpr eng::Color kCreamLight{255, 239, 204};  // texts on dark, highlights
inline constexpr eng::Color kTeal{55, 76, 76};           // texts on light, rims
inline constexpr eng::Color kTealDark{36, 51, 51};       // their shadows
inline constexpr eng::Color kSteel{71, 78, 88};          // the crane and the belts' frame
inline constexpr eng::Color kFeverShade{52, 65, 76};     // everything's silhouette in fever
inline constexpr eng::Color kPieceOutline{54, 54, 54};   // the dark outline under pieces

}  // namespace game

// yatai_icon.cpp -- writes the game's icon as PNG files: `yatai-icon SIZE OUT.png ...`, used by
// the build for the desktop files and the browser's home-screen icons.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "art/icon.hpp"
#include "engine/pixmap.hpp"

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: yatai-icon SIZE OUT.png [SIZE OUT.png ...]\n");
    return 2;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 16 || size > 4096) {
      std::fprintf(stderr, "yatai-icon: %s: needs a size of 16 to 4096 pixels\n", argv[i]);
      return 2;
    }
    if (!eng::write_png(art::paint_icon(static_cast<int>(size)), argv[i + 1])) {
      std::fprintf(stderr, "yatai-icon: cannot write %s\n", argv[i + 1]);
      return 2;
    }
  }
  return 0;
}

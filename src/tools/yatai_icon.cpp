// yatai_icon.cpp -- writes the game's icon as PNG files: `yatai-icon SIZE OUT.png ...`, used by
// the build for the desktop files and the browser's home-screen icons; after `--maskable` the
// icons that follow are the maskable form (opaque to the edges, the picture in the safe circle).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "art/icon.hpp"
#include "engine/pixmap.hpp"

namespace {

int usage() {
  std::fprintf(stderr, "usage: yatai-icon SIZE OUT.png [SIZE OUT.png ...] [--maskable SIZE OUT.png ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool maskable = false;
  int written = 0;
  for (int i = 1; i < argc;) {
    if (std::string(argv[i]) == "--maskable") {
      maskable = true;
      ++i;
      continue;
    }
    if (i + 1 >= argc) return usage();
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 16 || size > 4096) {
      std::fprintf(stderr, "yatai-icon: %s: needs a size of 16 to 4096 pixels\n", argv[i]);
      return 2;
    }
    if (!eng::write_png(art::paint_icon(static_cast<int>(size), maskable), argv[i + 1])) {
      std::fprintf(stderr, "yatai-icon: cannot write %s\n", argv[i + 1]);
      return 2;
    }
    ++written;
    i += 2;
  }
  return written > 0 ? 0 : usage();
}

// yatai_fonts.cpp -- bakes the game's fonts once per build: `yatai-fonts DATA_DIR` reads
// DATA_DIR/fonts/ and writes DATA_DIR/fonts/baked.bin, which every launch then reads.
#include <cstdio>

#include "art/fonts.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: yatai-fonts DATA_DIR\n");
    return 2;
  }
  if (!art::write_baked_fonts(argv[1])) {
    std::fprintf(stderr, "yatai-fonts: cannot bake the fonts into %s\n",
                 art::baked_fonts_path(argv[1]).c_str());
    return 2;
  }
  return 0;
}

// vrinko-artgen OUTDIR: writes every picture of the game as SVG below OUTDIR/art/.
// The output depends only on this program, so a build always produces the same files.
#include <cstdio>
#include <exception>
#include <string>

#include "library.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vrinko-artgen OUTDIR\n");
    return 2;
  }
  const std::string art = std::string(argv[1]) + "/art";
  try {
    int count = 0;
    count += artgen::writePerformers(art);
    count += artgen::writeSlots(art);
    count += artgen::writeIcons(art);
    count += artgen::writePanels(art);
    count += artgen::writeBackgrounds(art);
    count += artgen::writeUi(art);
    count += artgen::writeModePictures(art);
    count += artgen::writeScenery(art);
    count += artgen::writeSoundboard(art);
    std::printf("vrinko-artgen: %d pictures in %s\n", count, art.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vrinko-artgen: %s\n", e.what());
    return 1;
  }
  return 0;
}

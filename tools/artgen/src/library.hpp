// Each family of pictures has one writer; all of them write below OUTDIR/art/.
#pragma once

#include <string>

namespace artgen {

// Each writer returns the number of files it wrote.
int writePerformers(const std::string& artDir);
int writeSlots(const std::string& artDir);
int writeIcons(const std::string& artDir);
int writePanels(const std::string& artDir);
int writeBackgrounds(const std::string& artDir);
int writeUi(const std::string& artDir);
int writeModePictures(const std::string& artDir);
int writeScenery(const std::string& artDir);
int writeSoundboard(const std::string& artDir);

}  // namespace artgen

// Writers of the interface pictures below art/ui/.
#pragma once

#include <string>

namespace artgen {

int writeUiGlyphs(const std::string& uiDir);
int writeUiPieces(const std::string& uiDir);

}  // namespace artgen

#pragma once
// The desktop clipboard.
#include <string>

namespace vrinko {

// Puts the text on the clipboard; "" when it worked, otherwise why not (the platform layer must
// have started with video).
std::string setClipboardText(const std::string& text);

}  // namespace vrinko

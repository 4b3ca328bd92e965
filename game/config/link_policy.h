#pragma once
// What the game does with addresses that come from the remote configuration: it opens and
// downloads only web addresses. A configuration must never make the desktop open a local file,
// a program's own scheme or anything else its handler would act on.
#include <string>

namespace vrinko {
class UrlOpener;
}

namespace vrinko::game::config {

// True for "http://..." and "https://..." (scheme in any case) with something after the scheme.
bool isWebAddress(const std::string& address);

// Opens a web address through the opener; anything else is logged (what, and why) and ignored.
// An empty address is a slot that never filled: nothing happens and nothing is logged.
bool openWebAddress(UrlOpener* opener, const std::string& address);

}  // namespace vrinko::game::config

/*
 * Decides which configured addresses may be used and opens those that pass. An address needs a web
 * scheme with text after it and must then also be accepted by UrlOpener; a refused one is logged
 * in a form cut to 200 characters, with control characters replaced.
 */
#include "game/config/link_policy.h"

#include <cctype>

#include "vrinko/core/log.h"
#include "vrinko/net/url_opener.h"

namespace vrinko::game::config {

namespace {
// Only s is lowered, so prefix must already be in lower case.
bool startsWithNoCase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}
// The address as it may go into a log line: no control characters, no endless text.
std::string printable(const std::string& s) {
  std::string out = s.substr(0, 200);
  for (char& c : out)
    if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
  return s.size() > 200 ? out + "..." : out;
}
}  // namespace

bool isWebAddress(const std::string& address) {
  for (const std::string scheme : {"http://", "https://"})
    if (startsWithNoCase(address, scheme) && address.size() > scheme.size()) return UrlOpener::isAcceptable(address);
  return false;
}

bool openWebAddress(UrlOpener* opener, const std::string& address) {
  if (address.empty()) return false;
  if (!isWebAddress(address)) {
    Log::warning("Not opening \"" + printable(address) +
                 "\" from the configuration: only http and https links are opened");
    return false;
  }
  // A null opener gives false without a log line.
  return opener && opener->open(address);
}

}  // namespace vrinko::game::config

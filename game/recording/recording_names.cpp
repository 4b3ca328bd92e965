/*
 * Checks typed names before they become file names and finds a free variant of a name.
 * problemWith() walks the text one decoded character at a time and stops at the first fault.
 */
#include "game/recording/recording_names.h"

#include "vrinko/services/share_sheet.h"

#include <cstdint>

namespace vrinko::game::names {

namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is not valid UTF-8.
std::size_t decode(const std::string& s, std::size_t i, std::uint32_t& cp) {
  // Plain char may be signed, which would make bytes from 0x80 up negative and break the
  // comparisons.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t len = 0;
  if (c < 0x80) { cp = c; return 1; }
  if ((c & 0xe0) == 0xc0) { cp = c & 0x1f; len = 2; }
  else if ((c & 0xf0) == 0xe0) { cp = c & 0x0f; len = 3; }
  else if ((c & 0xf8) == 0xf0) { cp = c & 0x07; len = 4; }
  else return 0;
  // A sequence cut off by the end of the string is refused before its bytes are read.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xc0) != 0x80) return 0;
    // Each following byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (b(i + k) & 0x3f);
  }
  // Overlong forms, surrogates and values beyond Unicode are not text.
  static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // C0 AF would decode to 0x2F, a slash, but falls below the two-byte minimum 0x80.
  if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return len;
}

}  // namespace

std::string problemWith(const std::string& name) {
  if (name.empty()) return "Type a name for your beat";
  // Counts bytes, so accented letters use up more of the limit.
  if (name.size() > kMaxNameBytes) return "That name is too long";
  for (std::size_t i = 0; i < name.size();) {
    std::uint32_t cp = 0;
    const std::size_t len = decode(name, i, cp);
    if (len == 0) return "That name holds characters that cannot be used";
    if (cp == '/' || cp == '\\') return "A name cannot contain / or \\";
    if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) return "That name holds characters that cannot be used";
    i += len;
  }
  if (name.front() == '.') return "A name cannot start with a dot";
  return {};
}

std::string uniqueName(const std::string& input, const std::function<bool(const std::string&)>& exists) {
  const auto numbered = [&](int n) { return input + " (" + std::to_string(n) + ")"; };
  // With "Beat" and "Beat (1)" taken the result is "Beat (2)". Once "(1)" exists, counting goes on
  // from 2 even if the plain name is free.
  if (!exists(numbered(1))) return exists(input) ? numbered(1) : input;
  for (int n = 2;; ++n)
    if (!exists(numbered(n))) return numbered(n);
}

// The same percent-encoded file address the desktop share sheet opens folders with.
std::string fileUrl(const std::string& absolutePath) { return DesktopShareSheet::folderUrl(absolutePath); }

}  // namespace vrinko::game::names

#pragma once
// Recording names: what a player may type as a name, how a name is made unique among the files
// of the data folder, and the local address a name is read back from.
//
// A name is the file's own name (without ".wav"), so it must make a usable file inside the data
// folder and nowhere else. It is refused, never rewritten, so that every name stored by an
// earlier version still names the same file. Refused:
//   - "/" or "\" anywhere (path separators here and on other systems);
//   - a leading "." (hidden files, "." and "..");
//   - control characters: NUL, U+0001..U+001F, U+007F and U+0080..U+009F;
//   - text that is not valid UTF-8;
//   - more than kMaxNameBytes bytes, which leaves room for " (n)" and ".wav" within the 255
//     bytes a file name may have.
#include <functional>
#include <string>

namespace vrinko::game::names {

inline constexpr std::size_t kMaxNameBytes = 240;

// Empty when the name is usable; otherwise the message the naming popup shows.
std::string problemWith(const std::string& name);

// The unique name among existing files (CheckFileName): `exists(stem)` tells whether
// stem + ".wav" exists.
//   input (1) absent: input (1) when input exists, else input itself;
//   otherwise the first input (n), n = 2, 3, ..., that is absent.
std::string uniqueName(const std::string& input, const std::function<bool(const std::string&)>& exists);

// "file://" + the path, with every byte outside letters, digits, "-._~/" percent-encoded, so a
// name with "%", "#", "?" or spaces reads back as the same file.
std::string fileUrl(const std::string& absolutePath);

}  // namespace vrinko::game::names

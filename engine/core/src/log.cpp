/*
 * Sends each message to up to three places: a capture list in memory, stderr and a capped file.
 * All settings and sinks sit in one shared state behind one mutex, which write holds from its
 * first check to its last output, so lines from different threads do not mix. The capture list
 * gets the raw text, while stderr and the file get it escaped and shortened by printableText. A
 * file takes lines from openFile until closeFile or until its cap is reached.
 */
#include "vrinko/core/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace vrinko {

namespace {
struct LogState {
  std::mutex mutex;
  bool enabled = true;
  bool toStderr = true;
  LogLevel stderrLevel = LogLevel::Info;
  std::ofstream file;
  std::uintmax_t fileCap = 0;      // 0: no cap
  std::uintmax_t fileWritten = 0;  // bytes written since the file was opened
  bool fileFull = false;
  bool capturing = false;
  std::vector<LogLine> captured;
};
// Built on first use, so logging from the constructor of another static object already finds it
// ready.
LogState& state() {
  static LogState s;
  return s;
}
const char* prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    default: return "";
  }
}

// Length of the valid UTF-8 sequence at the start of `s` that encodes a printable character, or 0
// when the bytes there are not valid UTF-8 (overlong forms, surrogates, past U+10FFFF, cut short).
std::size_t validSequence(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  std::size_t n = 0;
  char32_t cp = 0;
  // Leads C0 and C1 could only start overlong forms, so two-byte sequences need no range check
  // later on.
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
  else return 0;
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (b(i) & 0x3F);
  }
  // Lead E0 can still carry an overlong value, F0 likewise, and F4 can reach past U+10FFFF.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return n;
}

// Writes exactly `digits` hex digits, highest first: 0x1B with two digits and lead \x becomes
// \x1b.
void appendHex(std::string& out, const char* lead, unsigned value, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += lead;
  for (int d = digits - 1; d >= 0; --d) out += kDigits[(value >> (4 * d)) & 0xF];
}
}  // namespace

// Pieces are added whole or not at all, so the cut never splits a character or an escape. With
// maxBytes 4, "abc" plus a line feed stops at "abc", since the two-byte escape would make 5. The
// cut note comes on top of maxBytes.
std::string printableText(std::string_view text, std::size_t maxBytes) {
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 16);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::string piece;
    std::size_t used = 1;
    if (c == '\n') piece = "\\n";
    else if (c == '\r') piece = "\\r";
    else if (c == '\t') piece = "\\t";
    else if (c < 0x20 || c == 0x7F) appendHex(piece, "\\x", c, 2);
    else if (c < 0x80) piece.assign(1, static_cast<char>(c));
    else if (const std::size_t n = validSequence(text.substr(i)); n == 0) appendHex(piece, "\\x", c, 2);
    else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
      // C1 controls (U+0080..U+009F): U+009B alone starts a terminal control sequence.
      appendHex(piece, "\\u", static_cast<unsigned char>(text[i + 1]), 4), used = 2;
    else piece.assign(text.substr(i, n)), used = n;
    if (out.size() + piece.size() > maxBytes) break;
    out += piece;
    i += used;
  }
  if (i < text.size()) out += "... [cut: " + std::to_string(text.size() - i) + " more bytes]";
  return out;
}

std::string quotedOutside(std::string_view outside, std::size_t maxBytes) {
  return '"' + printableText(outside, maxBytes) + '"';
}

void Log::write(LogLevel level, std::string_view text) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.enabled) return;
  // Captured before the level and sink checks, so a line too minor for stderr is still recorded; a
  // disabled log records nothing.
  if (s.capturing) s.captured.push_back({level, std::string(text)});
  const bool toStderr = s.toStderr && level >= s.stderrLevel;
  const bool toFile = s.file.is_open() && !s.fileFull;
  if (!toStderr && !toFile) return;
  const std::string line = printableText(text, kMaxLineBytes);
  if (toStderr) std::cerr << prefix(level) << line << '\n';
  if (toFile) {
    const std::string_view p = prefix(level);
    // The 1 is the line feed. With a cap of 100 and 90 bytes written, "[error] " plus five
    // characters needs 14 and is refused.
    const std::uintmax_t size = p.size() + line.size() + 1;
    if (s.fileCap != 0 && s.fileWritten + size > s.fileCap) {
      s.file << "[warning] the log reached its size cap of " << s.fileCap << " bytes; later lines are not written\n"
             << std::flush;
      // Keeps the cap notice from being repeated for each later line.
      s.fileFull = true;
      return;
    }
    s.file << p << line << '\n' << std::flush;
    s.fileWritten += size;
  }
}

void Log::setEnabled(bool on) { std::lock_guard lock(state().mutex); state().enabled = on; }
bool Log::enabled() { std::lock_guard lock(state().mutex); return state().enabled; }
void Log::setStderr(bool on) { std::lock_guard lock(state().mutex); state().toStderr = on; }
void Log::setStderrLevel(LogLevel minimum) { std::lock_guard lock(state().mutex); state().stderrLevel = minimum; }

bool Log::openFile(const std::string& path, std::uintmax_t capBytes) {
  std::lock_guard lock(state().mutex);
  auto& s = state();
  // An ofstream that is still open refuses a second open, so the old file has to be closed first.
  // The new one is truncated, and its byte count starts again at zero.
  s.file.close();
  s.file.open(path, std::ios::out | std::ios::trunc);
  s.fileCap = capBytes;
  s.fileWritten = 0;
  s.fileFull = false;
  return s.file.is_open();
}

void Log::setFileCap(std::uintmax_t capBytes) { std::lock_guard lock(state().mutex); state().fileCap = capBytes; }

void Log::closeFile() { std::lock_guard lock(state().mutex); state().file.close(); }

void Log::beginCapture() {
  std::lock_guard lock(state().mutex);
  state().capturing = true;
  state().captured.clear();
}

// Hands the lines over to the caller; beginCapture clears the list before it is filled again.
std::vector<LogLine> Log::endCapture() {
  std::lock_guard lock(state().mutex);
  state().capturing = false;
  return std::move(state().captured);
}

const std::vector<LogLine>& Log::captured() { return state().captured; }

// Case-sensitive search within single lines; an empty text matches as soon as one line has been
// captured.
bool Log::capturedContains(std::string_view text) {
  std::lock_guard lock(state().mutex);
  for (const auto& l : state().captured)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

void Log::clearCapture() { std::lock_guard lock(state().mutex); state().captured.clear(); }

}  // namespace vrinko

#pragma once
// The log: plain, warning and error lines. Output can be switched off as a whole (the game's
// settings do), sent to stderr and to a file, and captured by tests, which check exact texts.
// The terminal can be limited to warnings and errors while the file keeps every line; a file can
// be capped in size, so a long session never fills the disk.
//
// Much of what is logged comes from outside: server answers, configuration lines, index keys. A
// terminal obeys ESC sequences and a log reader trusts line breaks, so every line is made printable
// where it is written (control characters, ESC and invalid UTF-8 shown as visible escapes) and cut
// at kMaxLineBytes with a mark. Captures keep the text as the code wrote it.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vrinko {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  // Longest line (after escaping) that reaches the terminal or the file.
  static constexpr std::size_t kMaxLineBytes = 4096;

  static void info(std::string_view text) { write(LogLevel::Info, text); }
  static void warning(std::string_view text) { write(LogLevel::Warning, text); }
  static void error(std::string_view text) { write(LogLevel::Error, text); }
  static void write(LogLevel level, std::string_view text);

  // The master switch for log output; when off, nothing is written or captured.
  static void setEnabled(bool on);
  static bool enabled();

  static void setStderr(bool on);
  // The least level that reaches stderr (Info: every line). Files and captures see every line.
  static void setStderrLevel(LogLevel minimum);
  // Opens (truncating) the log file. With a cap, the file stops growing at about that many bytes:
  // one warning line says so and later lines are dropped from the file (not from the terminal).
  static bool openFile(const std::string& path, std::uintmax_t capBytes = 0);
  static void setFileCap(std::uintmax_t capBytes);  // 0: no cap
  static void closeFile();

  // Test capture: every line written while a capture is open is kept.
  static void beginCapture();
  static std::vector<LogLine> endCapture();
  static const std::vector<LogLine>& captured();
  static bool capturedContains(std::string_view text);
  static void clearCapture();
};

// `text` with control characters (C0, DEL, C1), ESC and invalid UTF-8 bytes shown as visible
// escapes (\n, \r, \t, \x1b, \u009b), cut at about `maxBytes` with a mark saying how much was
// left out. A backslash stays as it is, so an escaped text passes through the log unchanged.
std::string printableText(std::string_view text, std::size_t maxBytes);

// Outside text as it goes into a message: printable, short, and in double quotes, so where it
// starts and ends is plain, whatever the text holds.
inline constexpr std::size_t kQuotedMaxBytes = 200;
std::string quotedOutside(std::string_view outside, std::size_t maxBytes = kQuotedMaxBytes);

// Builds a line from stream-able parts: Log::info(str("Loop ", n, " started")).
template <class... Parts>
std::string str(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

}  // namespace vrinko

#pragma once
// The log: plain, warning and error lines. Output can be switched off as a whole (the game's
// settings do), sent to stderr and to a file, and captured by tests, which check exact texts.
// The terminal can be limited to warnings and errors while the file keeps every line; a file can
// be capped in size, so a long session never fills the disk.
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

// Builds a line from stream-able parts: Log::info(str("Loop ", n, " started")).
template <class... Parts>
std::string str(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

}  // namespace vrinko

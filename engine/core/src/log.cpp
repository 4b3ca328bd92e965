/*
 * Sends each line to up to three places: a capture buffer, standard error and a file. All settings
 * sit in one process-wide state behind a mutex. Turning logging off silences all three, while the
 * minimum level applies to standard error alone.
 */
#include "vrinko/core/log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace vrinko {

namespace {
struct LogState {
  // Not recursive: code that holds it must not call a Log function that locks it again.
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
// Built on first use, so constructors of other static objects can already log.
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
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.enabled) return;
  if (s.capturing) s.captured.push_back({level, std::string(text)});
  if (s.toStderr && level >= s.stderrLevel) std::cerr << prefix(level) << text << '\n';
  if (s.file.is_open() && !s.fileFull) {
    const std::string_view p = prefix(level);
    // The extra 1 is the newline.
    const std::uintmax_t size = p.size() + text.size() + 1;
    // With a cap of 100 and 90 bytes written, an error line with 5 characters of text needs 8 + 5
    // + 1 = 14 and is dropped. The notice takes its place and is not counted in fileWritten.
    if (s.fileCap != 0 && s.fileWritten + size > s.fileCap) {
      s.file << "[warning] the log reached its size cap of " << s.fileCap << " bytes; later lines are not written\n"
             << std::flush;
      // Keeps the notice to one per file and drops even shorter lines that would still fit;
      // openFile clears it, setFileCap does not.
      s.fileFull = true;
      return;
    }
    // Flushed line by line, so the lines logged so far are handed to the system even if the
    // process then dies.
    s.file << p << text << '\n' << std::flush;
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
  // Opening a stream that is already open fails, so the old file is closed first. If the new one
  // cannot be opened, write() skips the file and the other outputs go on.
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

// Hands the lines over by move; the next beginCapture clears the buffer before it is used again.
std::vector<LogLine> Log::endCapture() {
  std::lock_guard lock(state().mutex);
  state().capturing = false;
  return std::move(state().captured);
}

const std::vector<LogLine>& Log::captured() { return state().captured; }

bool Log::capturedContains(std::string_view text) {
  std::lock_guard lock(state().mutex);
  for (const auto& l : state().captured)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

void Log::clearCapture() { std::lock_guard lock(state().mutex); state().captured.clear(); }

}  // namespace vrinko

#include "vrinko/core/log.h"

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
  std::ofstream file;
  bool capturing = false;
  std::vector<LogLine> captured;
};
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
  if (s.toStderr) std::cerr << prefix(level) << text << '\n';
  if (s.file.is_open()) s.file << prefix(level) << text << '\n' << std::flush;
}

void Log::setEnabled(bool on) { std::lock_guard lock(state().mutex); state().enabled = on; }
bool Log::enabled() { std::lock_guard lock(state().mutex); return state().enabled; }
void Log::setStderr(bool on) { std::lock_guard lock(state().mutex); state().toStderr = on; }

bool Log::openFile(const std::string& path) {
  std::lock_guard lock(state().mutex);
  state().file.close();
  state().file.open(path, std::ios::out | std::ios::trunc);
  return state().file.is_open();
}

void Log::closeFile() { std::lock_guard lock(state().mutex); state().file.close(); }

void Log::beginCapture() {
  std::lock_guard lock(state().mutex);
  state().capturing = true;
  state().captured.clear();
}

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

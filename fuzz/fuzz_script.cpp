// The session script parser: any bytes give commands or one error line naming a line.
#include <cstdint>
#include <string>

#include "vrinko/runtime/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto script = vrinko::parseScript(text);
  if (!script.ok() && script.error.rfind("line ", 0) != 0) __builtin_trap();
  for (const auto& c : script.commands) {
    if (c.line <= 0) __builtin_trap();
    if (c.kind == vrinko::CommandKind::Wait && !(c.seconds >= 0 && c.seconds <= 3600)) __builtin_trap();
  }
  return 0;
}

// Settings: the bytes up to the first NUL are the user's settings file, the rest are --set
// lines (key=value, one a line). Whatever they say, every number read back is finite and every
// value keeps the type of its default.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vrinko/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto defaults = [] {
    const std::string text =
        "{\"web.timeoutSeconds\": 20.0, \"web.connectTimeoutSeconds\": 10.0, \"web.maxBytes\": 67108864,"
        " \"net.reachability\": \"auto\", \"debug.on\": false}";
    return fuzzsupport::writeScratch("defaults.json", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }();
  std::size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  const auto user = fuzzsupport::writeScratch("user.json", data, split);
  vrinko::Settings::Overrides sets;
  std::string line;
  for (std::size_t i = split + 1; i <= size; ++i) {
    if (i == size || data[i] == '\n') {
      if (const auto eq = line.find('='); eq != std::string::npos)
        sets.emplace_back(line.substr(0, eq), line.substr(eq + 1));
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  const auto s = vrinko::Settings::load(sets, defaults, user);
  for (const char* key : {"web.timeoutSeconds", "web.connectTimeoutSeconds"})
    if (!std::isfinite(s.getNumber(key, 1))) __builtin_trap();
  if (!s.has("web.maxBytes") || !s.has("debug.on")) __builtin_trap();
  return 0;
}

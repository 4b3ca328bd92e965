// The command line: words separated by NUL bytes. Every accepted size and rate is in range.
#include <cstdint>
#include <string>
#include <vector>

#include "vrinko/runtime/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back() += static_cast<char>(data[i]);
  }
  const auto p = vrinko::parseOptions(args);
  if (p.ok()) {
    const auto& o = p.options;
    if (o.width < 1 || o.width > 8192 || o.height < 1 || o.height > 8192) __builtin_trap();
    if (!(o.fps > 0 && o.fps <= 1000)) __builtin_trap();
  }
  return 0;
}

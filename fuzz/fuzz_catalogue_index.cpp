// The catalogue's index.json as a server sends it: any bytes are an index or refused with a
// reason, never an exception or a crash, and what is taken can only name a plain key, a byte
// count and a 64-digit hash, with dependencies that are keys too.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "vrinko/catalogue/asset_catalogue.h"

namespace {

bool plainKey(const std::string& k) {
  return vrinko::isSafeEntryName(k) && k.find('/') == std::string::npos && k.front() != '.' &&
         !k.ends_with(".entry.json") && !k.ends_with(".entry.json.part");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto index = vrinko::parseCatalogueIndex(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!index) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  for (const auto& [key, e] : *index) {
    if (key != e.key || !plainKey(key) || e.size < 0 || e.sha256.size() != 64) __builtin_trap();
    if (!vrinko::isSafeEntryName(e.archive) || (!e.scene.empty() && !vrinko::isSafeEntryName(e.scene)))
      __builtin_trap();
    for (const auto& d : e.dependencies)
      if (!plainKey(d)) __builtin_trap();
  }
  return 0;
}

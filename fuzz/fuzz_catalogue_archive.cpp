// A downloaded catalogue archive as the unpacker gets it (the index vouches for its bytes, so an
// attacker chooses them all): any bytes must unpack or be refused with a reason, never crash, and
// nothing may be written outside the destination folder, nor may a refusal leave anything behind.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "vrinko/catalogue/archive_unpacker.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path cache = fuzzsupport::scratch() / "cache", dest = cache / "stage";
  std::error_code ec;
  fs::remove_all(cache, ec);
  fs::create_directories(cache, ec);
  // Small caps keep a run quick; the caps themselves are part of what is tried.
  vrinko::UnpackLimits limits;
  limits.maxEntryBytes = 1 << 20;
  limits.maxTotalBytes = 4 << 20;
  limits.maxEntries = 200;
  const vrinko::UnpackResult r =
      vrinko::unpackArchive(std::string_view(reinterpret_cast<const char*>(data), size), dest, limits);
  if (r.ok != r.error.empty()) __builtin_trap();
  if (r.error.find('\n') != std::string::npos) __builtin_trap();
  for (const auto& e : fs::directory_iterator(cache, ec))
    if (e.path() != dest) __builtin_trap();  // a staging folder or a stray file stayed
  if (!r.ok) {
    if (fs::exists(dest, ec)) __builtin_trap();
    return 0;
  }
  for (const std::string& f : r.files)
    if (!vrinko::isSafeEntryName(f) || !fs::is_regular_file(fs::symlink_status(dest / f, ec))) __builtin_trap();
  for (auto it = fs::recursive_directory_iterator(dest, ec); it != fs::recursive_directory_iterator(); ++it) {
    const auto st = it->symlink_status(ec);
    if (!fs::is_regular_file(st) && !fs::is_directory(st)) __builtin_trap();
  }
  return 0;
}

// The key-value store's database file as it is found on disk: any bytes must open (as a store,
// a moved-aside broken file, or a read-only fault), never crash or abort.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "vrinko/store/key_value_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto dir = fuzzsupport::scratch() / "store";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  const auto file = fuzzsupport::writeScratch("store/store.sqlite3", data, size);
  auto s = vrinko::KeyValueStore::openFile(file.string());
  if (!s) __builtin_trap();
  s->getInt("DarkMode");
  s->getFloat("Volume");
  s->getString("List_Records");
  s->setInt("fuzz", 1);
  s->save();
  return 0;
}

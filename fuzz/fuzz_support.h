#pragma once
// Shared by the fuzz targets: a private scratch folder for parsers that read files, and a quiet
// log (a parser that reports every bad input on stderr would spend the run printing).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "vrinko/core/log.h"

namespace fuzzsupport {

// Removed when the run ends, so runs do not pile folders up in the temporary folder.
struct ScratchFolder {
  std::filesystem::path dir;
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

inline const std::filesystem::path& scratch() {
  static const ScratchFolder folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vrinko-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    vrinko::Log::setStderr(false);
    return ScratchFolder{std::filesystem::path(tmpl)};
  }();
  return folder.dir;
}

inline std::filesystem::path writeScratch(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const auto p = scratch() / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return p;
}

}  // namespace fuzzsupport

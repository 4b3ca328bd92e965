#pragma once
// Rasters kept on disk between runs, so a window's first frame reads the pictures it shows
// instead of rasterising them again (a 1080p stage's background alone takes a core a third of a
// second to rasterise). A raster is found by what it was made from: the SVG file's bytes, the size
// it was rasterised at, the part of it, and the rasteriser's version; an edited picture or a new
// librsvg simply misses. Entries are deflated, checked (a CRC of the pixels) when read and
// written under a temporary name then renamed, so a run that stops halfway leaves no half entry;
// anything unreadable is a miss. The folder is kept under a size cap, the least recently used
// entries going first. Safe to use from several threads at once.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pixel_ops.h"

namespace vrinko::render {

struct RasterKey {
  std::uint64_t source = 0;  // hash of the SVG file's bytes
  int width = 0, height = 0;  // the size the whole picture is rasterised at
  PixelBox part;              // the part kept
};

class RasterStore {
 public:
  // Entries in `folder` (created when first written), at most `capBytes` of them on disk.
  explicit RasterStore(std::filesystem::path folder, std::uintmax_t capBytes = kDefaultCap);
  static constexpr std::uintmax_t kDefaultCap = 96u << 20;

  // The hash of a file's bytes; nothing when it cannot be read.
  static std::optional<std::uint64_t> hashFile(const std::filesystem::path& file);

  // The premultiplied pixels of the entry (part.w x part.h), or nothing.
  std::optional<std::vector<std::uint32_t>> load(const RasterKey& key) const;
  // Stores an entry (false when it could not be written; the store is only ever a shortcut).
  bool save(const RasterKey& key, const std::vector<std::uint32_t>& pixels) const;
  // Removes the least recently used entries beyond the cap, and temporary files left by a run
  // that stopped while writing.
  void trim() const;

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path fileFor(const RasterKey& key) const;

 private:
  std::filesystem::path folder_;
  std::uintmax_t cap_;
};

}  // namespace vrinko::render

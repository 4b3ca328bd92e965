/*
 * Turns a raster's key into a file name and a header, and reads, writes and thins out the files
 * named that way. save() and load() build the same header from the key: its hash names the file,
 * and its fields are compared again on reading. load() renews the file's write time, which gives
 * trim() its order. Failures come back as empty results or false, and trim() reports none.
 */
#include "raster_store.h"

#include <librsvg/rsvg.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vrinko::render {

namespace fs = std::filesystem;

namespace {
constexpr char kMagic[8] = {'V', 'R', 'R', 'A', 'S', 'T', 'E', 'R'};
constexpr std::uint32_t kFormat = 1;
constexpr std::uintmax_t kLargestSource = 16u << 20;
// 8192 x 8192 is just allowed. At 4 bytes a pixel that is 256 MiB, so load()'s byte counts fit
// zlib's 32-bit lengths.
constexpr long long kLargestPicture = 1LL << 26;  // pixels
// A temporary file this old belongs to a run that stopped while writing it.
constexpr auto kStaleTemporary = std::chrono::minutes(10);

// Written to disk as it lies in memory, and hashed for the file name: a change of layout needs a
// new kFormat, so that older entries miss.
struct Header {
  char magic[8];
  std::uint32_t format;
  std::uint32_t rasteriser;  // librsvg's version
  std::uint64_t source;
  std::int32_t width, height, px, py, pw, ph;
  std::uint32_t crc;
  std::uint64_t packedBytes;
};

// Taken from the headers compiled against: major 2, minor 5, micro 3 give 20503.
std::uint32_t rasteriserVersion() {
  return static_cast<std::uint32_t>(LIBRSVG_MAJOR_VERSION * 10000 + LIBRSVG_MINOR_VERSION * 100 + LIBRSVG_MICRO_VERSION);
}

std::uint64_t fnv1a(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// crc and packedBytes stay zero here, so fileFor() gives load() and save() the same name before
// either value is known.
Header headerFor(const RasterKey& k) {
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.format = kFormat;
  h.rasteriser = rasteriserVersion();
  h.source = k.source;
  h.width = k.width;
  h.height = k.height;
  h.px = k.part.x;
  h.py = k.part.y;
  h.pw = k.part.w;
  h.ph = k.part.h;
  return h;
}

// The name is only a 64-bit hash, so two keys may share a file; comparing the fields makes that a
// miss instead of a wrong picture. crc and packedBytes describe the contents, not the key, and are
// left out.
bool sameEntry(const Header& a, const Header& b) {
  return std::memcmp(a.magic, b.magic, sizeof a.magic) == 0 && a.format == b.format && a.rasteriser == b.rasteriser &&
         a.source == b.source && a.width == b.width && a.height == b.height && a.px == b.px && a.py == b.py &&
         a.pw == b.pw && a.ph == b.ph;
}

std::uint32_t crcOf(const std::vector<std::uint32_t>& pixels) {
  return static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(pixels.data()),
                                          static_cast<uInt>(pixels.size() * sizeof(std::uint32_t))));
}
}  // namespace

RasterStore::RasterStore(fs::path folder, std::uintmax_t capBytes) : folder_(std::move(folder)), cap_(capBytes) {}

std::optional<std::uint64_t> RasterStore::hashFile(const fs::path& file) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec || size > kLargestSource) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Fewer bytes than the size asked for a moment ago: the file shrank or reading failed, and a
  // hash of part of it would name the wrong source.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
  return fnv1a(bytes.data(), bytes.size());
}

fs::path RasterStore::fileFor(const RasterKey& key) const {
  const Header h = headerFor(key);
  std::ostringstream name;
  name << std::hex << fnv1a(&h, sizeof h) << ".raster";
  return folder_ / name.str();
}

std::optional<std::vector<std::uint32_t>> RasterStore::load(const RasterKey& key) const {
  const long long pixels = static_cast<long long>(key.part.w) * key.part.h;
  if (key.part.w <= 0 || key.part.h <= 0 || pixels > kLargestPicture) return std::nullopt;
  const fs::path file = fileFor(key);
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || !sameEntry(h, headerFor(key))) return std::nullopt;
  const auto rawBytes = static_cast<std::uint64_t>(pixels) * sizeof(std::uint32_t);
  // The length comes from the file, so it is held to the most zlib needs for this many pixels
  // before memory is set aside for it.
  if (h.packedBytes == 0 || h.packedBytes > compressBound(static_cast<uLong>(rawBytes))) return std::nullopt;
  std::vector<unsigned char> packed(static_cast<std::size_t>(h.packedBytes));
  if (!in.read(reinterpret_cast<char*>(packed.data()), static_cast<std::streamsize>(packed.size()))) return std::nullopt;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(pixels));
  uLongf unpacked = static_cast<uLongf>(rawBytes);
  // A stream that unpacks to too little still returns Z_OK, hence the length check; the CRC is
  // then taken over a full raster only.
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &unpacked, packed.data(), static_cast<uLong>(packed.size())) !=
          Z_OK ||
      unpacked != rawBytes || crcOf(out) != h.crc)
    return std::nullopt;
  std::error_code ec;
  fs::last_write_time(file, fs::file_time_type::clock::now(), ec);  // used: kept longest by trim()
  return out;
}

bool RasterStore::save(const RasterKey& key, const std::vector<std::uint32_t>& pixels) const {
  if (pixels.size() != static_cast<std::size_t>(key.part.w) * static_cast<std::size_t>(key.part.h) || pixels.empty())
    return false;
  Header h = headerFor(key);
  h.crc = crcOf(pixels);
  // Deflated a piece at a time, so writing holds about the packed size, not another raster.
  std::vector<unsigned char> packed;
  {
    z_stream z{};
    // The fastest level: flat colours and gradients deflate well anyway, and reading is what counts.
    if (deflateInit(&z, 1) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(pixels.data()));
    z.avail_in = static_cast<uInt>(pixels.size() * sizeof(std::uint32_t));
    std::array<unsigned char, 64 * 1024> chunk{};
    int status = Z_OK;
    // All input is given at once, so deflate returns Z_OK only while the chunk is too small for
    // the rest. 150000 packed bytes take three rounds: 65536, 65536 and 18928.
    while (status == Z_OK) {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      status = deflate(&z, Z_FINISH);
      packed.insert(packed.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
    }
    // Comes before the status check, so zlib's memory is freed on failure too.
    deflateEnd(&z);
    if (status != Z_STREAM_END) return false;
  }
  h.packedBytes = packed.size();
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) return false;
  // The process id keeps runs apart and the counter keeps threads apart, so two writers of one
  // entry never share a temporary file.
  static std::atomic<unsigned> serial{0};
  const fs::path target = fileFor(key);
  fs::path temporary = target;
  temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    out.close();
    // Checked after close(), which flushes: a full disk may show only then. A failed open ends
    // here too.
    if (!out) {
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, target, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

void RasterStore::trim() const {
  struct Entry {
    fs::path path;
    fs::file_time_type used;
    std::uintmax_t bytes;
  };
  std::vector<Entry> entries;
  std::uintmax_t total = 0;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec, which ends the walk: a file that vanishes meanwhile is only skipped.
    std::error_code e;
    if (!it->is_regular_file(e)) continue;
    const std::string name = it->path().filename().string();
    const fs::file_time_type used = it->last_write_time(e);
    if (e) continue;
    // Younger ones may still be being written, so they stay and are not counted towards the cap.
    if (name.find(".raster.tmp-") != std::string::npos) {
      if (now - used > kStaleTemporary) fs::remove(it->path(), e);
      continue;
    }
    if (it->path().extension() != ".raster") continue;
    const std::uintmax_t bytes = it->file_size(e);
    if (e) continue;
    entries.push_back({it->path(), used, bytes});
    total += bytes;
  }
  if (total <= cap_) return;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
  // Oldest first, until the rest fits: with a cap of 96 MiB and entries of 40, 30 and 35, removing
  // the 40 leaves 65 and stops.
  for (const Entry& e : entries) {
    if (total <= cap_) break;
    std::error_code r;
    if (fs::remove(e.path, r)) total -= e.bytes;
  }
}

}  // namespace vrinko::render

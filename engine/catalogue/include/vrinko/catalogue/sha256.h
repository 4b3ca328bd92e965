#pragma once
// SHA-256 of a byte string, as 64 lower-case hex digits: the content hash of catalogue archives.
#include <cstdint>
#include <string>
#include <string_view>

namespace vrinko {

class Sha256 {
 public:
  Sha256();
  void update(const void* data, std::size_t size);
  void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
  // The digest in hex; the object is spent afterwards.
  std::string hexDigest();

  static std::string hex(std::string_view bytes);

 private:
  void block(const std::uint8_t* p);
  std::uint32_t h_[8];
  std::uint8_t buf_[64];
  std::size_t bufLen_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace vrinko

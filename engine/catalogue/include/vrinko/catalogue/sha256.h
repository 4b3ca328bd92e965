#pragma once
// SHA-256 of a byte string or a file, as 64 lower-case hex digits: the content hash of catalogue
// archives and of the files unpacked from them. Computed by OpenSSL's libcrypto (EVP).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vrinko {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void update(const void* data, std::size_t size);
  void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
  // The digest in hex; the object is spent afterwards.
  std::string hexDigest();

  static std::string hex(std::string_view bytes);
  // The file's digest, read in pieces; nullopt when it cannot be read.
  static std::optional<std::string> ofFile(const std::filesystem::path& file);

 private:
  struct Context;
  std::unique_ptr<Context> ctx_;
};

}  // namespace vrinko

/*
 * Computes SHA-256 digests as lowercase hex through libcrypto: a constructed object takes any
 * number of updates, then one hexDigest call, which finalises the context and so must come last.
 */
#include "vrinko/catalogue/sha256.h"

#include <openssl/evp.h>

#include <fstream>
#include <stdexcept>

namespace vrinko {

struct Sha256::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  // Also runs when the Sha256 constructor throws, since ctx_ is already built by then; freeing a
  // null context does nothing.
  ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : ctx_(std::make_unique<Context>()) {
  // Failing here means libcrypto itself is unusable (out of memory): nothing can be checked.
  if (!ctx_->md || EVP_DigestInit_ex(ctx_->md, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 is not available from libcrypto");
}

Sha256::~Sha256() = default;

void Sha256::update(const void* data, std::size_t size) {
  if (size > 0) EVP_DigestUpdate(ctx_->md, data, size);
}

std::string Sha256::hexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx_->md, digest, &length);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0xa3 gives 'a' then '3', so 32 bytes become 64 characters.
    out.push_back(kDigits[digest[i] >> 4]);
    out.push_back(kDigits[digest[i] & 0xf]);
  }
  return out;
}

std::string Sha256::hex(std::string_view bytes) {
  Sha256 s;
  s.update(bytes);
  return s.hexDigest();
}

std::optional<std::string> Sha256::ofFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Sha256 s;
  char piece[64 * 1024];
  while (in) {
    in.read(piece, sizeof piece);
    // The last read usually comes up short, so only gcount bytes are hashed.
    s.update(piece, static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end sets eof and fail, not bad, so only a read error lands here.
  if (in.bad()) return std::nullopt;
  return s.hexDigest();
}

}  // namespace vrinko

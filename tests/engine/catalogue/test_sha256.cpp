// The content hash of catalogue archives against the published SHA-256 test vectors, fed whole
// and in pieces that straddle the 64-byte blocks.
#include <gtest/gtest.h>

#include "vrinko/catalogue/sha256.h"

using vrinko::Sha256;

TEST(Sha256, PublishedVectors) {
  EXPECT_EQ(Sha256::hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256::hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256::hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256::hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, PiecesGiveTheSameDigestAsTheWhole) {
  const std::string text(1000, 'q');
  for (std::size_t piece : {1u, 55u, 56u, 63u, 64u, 65u, 300u}) {
    Sha256 s;
    for (std::size_t i = 0; i < text.size(); i += piece) s.update(std::string_view(text).substr(i, piece));
    EXPECT_EQ(s.hexDigest(), Sha256::hex(text)) << "pieces of " << piece;
  }
}

// SHA-256: the standard vectors as raw digests and as the hex text that names patched bundles.
#include "crypto/Sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using MyUtils::Sha256;

TEST(Sha256, GivesTheStandardDigests) {
  struct Case {
    std::string bytes;
    const char* hex;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // Two blocks: the padding no longer fits in the first one.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // Bytes after a zero byte count: the input is never read as a C string.
      {std::string("a\0b", 3), "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sha256::HexOf(c.bytes), c.hex) << c.hex;
    const Sha256::Digest digest = Sha256::Of(c.bytes);
    std::string hex;
    for (uint8_t b : digest) {
      char two[3];
      std::snprintf(two, sizeof two, "%02x", b);
      hex += two;
    }
    EXPECT_EQ(hex, c.hex);
  }
}

// A body hashed piece by piece as it downloads: any cut gives the one-shot digest, including cuts
// inside a block and empty pieces, and the stream starts again after each digest.
TEST(Sha256, AStreamGivesTheSameDigestHoweverTheBytesAreCut) {
  std::string body;
  for (int i = 0; i < 1000; ++i)
    body += static_cast<char>(i * 7);
  MyUtils::Sha256Stream stream;
  for (size_t piece : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{333}}) {
    SCOPED_TRACE(piece);
    for (size_t at = 0; at < body.size(); at += piece) {
      stream.Update(std::string_view(body).substr(at, piece));
      stream.Update({});
    }
    EXPECT_EQ(stream.size(), body.size());
    EXPECT_EQ(Sha256::Hex(stream.Finish()), Sha256::HexOf(body));
    EXPECT_EQ(stream.size(), 0u);
  }
  EXPECT_EQ(Sha256::Hex(stream.Finish()), Sha256::HexOf(""));
}

}  // namespace

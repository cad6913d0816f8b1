// SipHash: the reference vectors of SipHash-2-4 check the rounds and the padding; digests of
// SipHash-1-3 under the zero key, computed independently, check the variant the result ids use.
#include "lsp/siphash.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::lsp {
namespace {

std::string counting_bytes(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i)
    bytes.push_back(static_cast<char>(i));
  return bytes;
}

TEST(SipHash, MatchesTheReferenceVectorsOfSipHash24) {
  SipKey key{};
  for (std::size_t i = 0; i < key.size(); ++i)
    key[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(siphash(key, "", 2, 4), 0x726fdb47dd0e0e31ULL);
  EXPECT_EQ(siphash(key, counting_bytes(1), 2, 4), 0x74f839c593dc67fdULL);
  EXPECT_EQ(siphash(key, counting_bytes(15), 2, 4), 0xa129ca6149be45e5ULL);
}

TEST(SipHash, SipHash13UnderTheZeroKey) {
  EXPECT_EQ(siphash(SipKey{}, "abc", 1, 3), 13851880170939887858ULL);
  EXPECT_EQ(siphash(SipKey{}, "hello world, this is longer than 16", 1, 3),
            17831865094204362761ULL);
}

TEST(SipHash, PrefixesTheMessageWithItsLength) {
  EXPECT_EQ(length_prefixed_siphash13(""), 13646096770106105413ULL);
  EXPECT_EQ(length_prefixed_siphash13("[]"), 7534621152610863596ULL);
}

} // namespace
} // namespace quorvel::lsp

#include "semantic/perfect_hash.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::semantic::perfect_hash {
namespace {

// The build step that lays out the tables hashes at run time, and so do the lookups; a table
// evaluated at compile time must agree with both. Every length class of the word-wise reading
// (empty, one to three bytes, four to eight, beyond eight with a partial last word) is here.
constexpr std::string_view kSamples[] = {"",
                                         "a",
                                         "ab",
                                         "abc",
                                         "abcd",
                                         "abcde",
                                         "abcdefg",
                                         "abcdefgh",
                                         "abcdefghi",
                                         "@startsection",
                                         "DeclareDocumentEnvironment"};
constexpr std::uint64_t kAtCompileTime[] = {
    name_hash(kSamples[0]), name_hash(kSamples[1]), name_hash(kSamples[2]),  name_hash(kSamples[3]),
    name_hash(kSamples[4]), name_hash(kSamples[5]), name_hash(kSamples[6]),  name_hash(kSamples[7]),
    name_hash(kSamples[8]), name_hash(kSamples[9]), name_hash(kSamples[10]),
};

TEST(PerfectHash, CompileTimeAndRunTimeAgree) {
  for (std::size_t i = 0; i < std::size(kSamples); ++i) {
    const std::string copy(kSamples[i]); // a run-time buffer
    EXPECT_EQ(name_hash(copy), kAtCompileTime[i]) << kSamples[i];
  }
}

// The last word is read as overlapping halves (or first, middle and last byte): no byte of a
// name may be left out, and the length counts, so a name and its prefix padded with what the
// reading fills in never meet.
TEST(PerfectHash, EveryByteAndTheLengthCount) {
  for (std::size_t length = 1; length <= 25; ++length) {
    const std::string name(length, 'x');
    for (std::size_t at = 0; at < length; ++at) {
      std::string other = name;
      other[at] = 'y';
      EXPECT_NE(name_hash(name), name_hash(other)) << length << " " << at;
    }
    EXPECT_NE(name_hash(name), name_hash(name.substr(0, length - 1))) << length;
    EXPECT_NE(name_hash(name.substr(0, length - 1) + '\0'), name_hash(name.substr(0, length - 1)))
        << length;
  }
}

} // namespace
} // namespace quorvel::semantic::perfect_hash

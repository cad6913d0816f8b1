/*
 * Pins full lowercasing: İ becomes two code points, and capital sigma takes its final form after a
 * letter at a word's end.
 */
#include "unicode/lowercase.hpp"

#include <gtest/gtest.h>

namespace quorvel::unicode {
namespace {

TEST(Lowercase, FullMappingWithFinalSigma) {
  EXPECT_EQ(lowercase_full("ABC déF"), "abc déf");
  EXPECT_EQ(lowercase_full("\u0130"), "i\u0307");
  EXPECT_EQ(lowercase_full("ΟΔΟΣ"), "οδος");
  EXPECT_EQ(lowercase_full("ΟΔΟΣ."), "οδος.");
  EXPECT_EQ(lowercase_full("ΣΑ"), "σα");
  EXPECT_EQ(lowercase_full("Σ"), "σ");
}

} // namespace
} // namespace quorvel::unicode

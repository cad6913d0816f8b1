#include "app/ceiling.hpp"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace quorvel::app {
namespace {

// Compared bit for bit: the sign of a zero and the NaN itself must come back as they are.
std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

TEST(Ceiling, MatchesTheCLibrary) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double two_52 = 4503599627370496.0;
  const struct {
    double x;
    double expected;
  } cases[] = {
      {0.0, 0.0},
      {-0.0, -0.0},
      {0.5, 1.0},
      {-0.5, -0.0},
      {-0.9999999999999999, -0.0},
      {1.0, 1.0},
      {-1.0, -1.0},
      {1.0000000000000002, 2.0},
      {-1.5, -1.0},
      {2.5, 3.0},
      {4.9e-324, 1.0},
      {-4.9e-324, -0.0},
      {two_52 - 0.5, two_52},
      {-(two_52 - 0.5), -(two_52 - 1.0)},
      {two_52, two_52},
      {two_52 + 1.0, two_52 + 1.0},
      {-two_52 - 2.0, -two_52 - 2.0},
      {1e300, 1e300},
      {-1e300, -1e300},
      {9.2233720368547758e18, 9.2233720368547758e18},
      {inf, inf},
      {-inf, -inf},
      // A hash table's bucket count for 13 elements at the default load factor, and at 0.75.
      {13 / 1.0, 13.0},
      {13 / 0.75, 18.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits(ceiling(c.x)), bits(c.expected)) << c.x;
  }
}

TEST(Ceiling, KeepsNaN) {
  const double quiet = std::numeric_limits<double>::quiet_NaN();
  const double negative = -quiet;
  EXPECT_EQ(bits(ceiling(quiet)), bits(quiet));
  EXPECT_EQ(bits(ceiling(negative)), bits(negative));
}

} // namespace
} // namespace quorvel::app

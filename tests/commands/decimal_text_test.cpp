#include "commands/decimal_text.hpp"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace quorvel::commands {
namespace {

std::string decimal(std::uint32_t n) {
  std::array<char, kMaxDecimalDigits> room{};
  const char* end = write_decimal(room.data(), n);
  return std::string(room.data(), end);
}

// Every digit count on both sides of each power of ten and of each power of two (where the
// estimate from the bit width changes), and the largest number.
TEST(DecimalText, WritesEveryWidthAtItsEdges) {
  std::vector<std::uint32_t> numbers = {0, std::numeric_limits<std::uint32_t>::max()};
  for (std::uint64_t p = 1; p <= std::numeric_limits<std::uint32_t>::max(); p *= 10) {
    for (const std::uint64_t n : {p - 1, p, p + 1})
      numbers.push_back(static_cast<std::uint32_t>(n));
  }
  for (int bit = 0; bit < 32; ++bit) {
    const std::uint64_t p = std::uint64_t{1} << bit;
    for (const std::uint64_t n : {p - 1, p, p + 1})
      numbers.push_back(static_cast<std::uint32_t>(n));
  }
  for (const std::uint32_t n : numbers) {
    const std::string expected = std::to_string(n);
    EXPECT_EQ(decimal(n), expected);
    EXPECT_EQ(decimal_digits(n), expected.size()) << n;
  }
}

// Nothing is written past the digits.
TEST(DecimalText, LeavesTheRoomAfterTheDigits) {
  std::array<char, kMaxDecimalDigits + 1> room;
  room.fill('#');
  const char* end = write_decimal(room.data(), 4'205);
  EXPECT_EQ(std::string(room.data(), room.size()), "4205#######");
  EXPECT_EQ(end, room.data() + 4);
}

} // namespace
} // namespace quorvel::commands

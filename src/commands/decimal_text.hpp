#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// Unsigned numbers as decimal text, for the listing's offsets (two on every line).
namespace quorvel::commands {

// The most digits a 32-bit number has.
inline constexpr std::size_t kMaxDecimalDigits = 10;

namespace decimal_detail {

// The pairs 00 to 99, two digits written at a time.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// 10^k for k = 1..9 (and 0 for k = 0, so that 0 counts one digit): a number of the bit width
// that estimates k digits has k + 1 when it reaches the entry.
inline constexpr std::array<std::uint32_t, 10> kPowersOfTen = {
    0, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

} // namespace decimal_detail

// The count of decimal digits of `n` (1 for 0): an estimate from its bit width (log10 2 is
// about 1233 / 4096, never more than one too low), then one comparison with a power of ten.
inline std::size_t decimal_digits(std::uint32_t n) {
  const auto estimate = static_cast<std::size_t>((std::bit_width(n) * 1233) >> 12);
  return estimate + 1 - (n < decimal_detail::kPowersOfTen[estimate] ? 1 : 0);
}

// Writes `n` at `at`, which has room for kMaxDecimalDigits bytes, and returns the end of its
// digits. The count is known first, so the digits go straight to their places, the last pair
// first, with no copy of a variable length.
inline char* write_decimal(char* at, std::uint32_t n) {
  char* const end = at + decimal_digits(n);
  char* p = end;
  while (n >= 100) {
    const std::uint32_t pair = (n % 100) * 2;
    n /= 100;
    p -= 2;
    std::memcpy(p, &decimal_detail::kDigitPairs[pair], 2);
  }
  if (n >= 10) {
    std::memcpy(p - 2, &decimal_detail::kDigitPairs[n * 2], 2);
  } else {
    p[-1] = static_cast<char>('0' + n);
  }
  return end;
}

} // namespace quorvel::commands

#pragma once

#include <bit>
#include <cstdint>

namespace quorvel::app {

// The smallest whole number not below `x`, as the C library's `ceil` gives it: whole numbers,
// infinities and NaN unchanged, and the sign kept (the ceiling of -0.5 is -0.0). Only integer
// and bit operations, so that it needs no maths library (see src/ceil.cpp).
constexpr double ceiling(double x) noexcept {
  constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
  // From 2^52 on every double is a whole number.
  constexpr double whole_from = 4503599627370496.0;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const double magnitude = std::bit_cast<double>(bits & ~sign_bit);
  if (!(magnitude < whole_from)) return x; // whole, infinite or NaN
  double whole = static_cast<double>(static_cast<std::int64_t>(x)); // rounded toward zero
  if (whole < x) whole += 1.0;
  // A negative `x` above -1 rounds to zero, which keeps the sign of `x`.
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(whole) | (bits & sign_bit));
}

} // namespace quorvel::app

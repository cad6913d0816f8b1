#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel::formatter {

// Widths and columns of the layout: counts of characters (Unicode scalar values of UTF-8
// text), never display widths. Every addition saturates, so an unlimited line width is safe.

inline constexpr std::size_t kWidthMax = SIZE_MAX;

inline constexpr std::size_t sat_add(std::size_t a, std::size_t b) {
  const std::size_t sum = a + b;
  return sum < a ? kWidthMax : sum;
}

inline constexpr std::size_t sat_sub(std::size_t a, std::size_t b) {
  return a > b ? a - b : 0;
}

inline constexpr std::size_t sat_mul(std::size_t a, std::size_t b) {
  if (a == 0 || b == 0) return 0;
  return a > kWidthMax / b ? kWidthMax : a * b;
}

// The number of characters of UTF-8 text: the bytes that are not continuation bytes. Malformed
// text is counted the same way and never rejected.
std::size_t text_width(std::string_view text);

// `text_width` of a text without line feeds and carriage returns, or nothing when it has one;
// one pass over it.
std::optional<std::size_t> single_line_width(std::string_view text);

// Where the first line end of `text` at or after `from` is, npos without one: a line feed, or a
// carriage return that other text follows (an old Mac line end, which the lexer and the line
// index read as a line end too). The carriage return of a CRLF pair is text before its line
// feed, for the output's line-ending rewrite to drop; so is one that ends the text: a line break
// printed right after it makes such a pair.
std::size_t find_line_end(std::string_view text, std::size_t from = 0);

} // namespace quorvel::formatter

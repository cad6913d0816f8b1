#pragma once

#include "base/internal_error.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>

namespace quorvel::tree {

// Byte offsets and lengths inside one text. Trees hold 32-bit offsets; a text of 4 GiB or
// more cannot be represented and must be refused before it reaches a tree.
using TextSize = std::uint32_t;

inline constexpr std::size_t kMaxTextSize = std::numeric_limits<TextSize>::max();

// Converts a host size to a TextSize; a value that does not fit is an internal error.
inline TextSize to_text_size(std::size_t n) {
  if (n > kMaxTextSize) base::internal_error("text size exceeds the 32-bit range");
  return static_cast<TextSize>(n);
}

inline TextSize checked_add(TextSize a, TextSize b) {
  TextSize r;
  if (__builtin_add_overflow(a, b, &r)) base::internal_error("text size overflow");
  return r;
}

// A half-open byte range [start, end). Constructing one whose end lies before its start is an
// internal error.
class TextRange {
public:
  constexpr TextRange() = default;
  TextRange(TextSize start, TextSize end) : start_(start), end_(end) {
    if (end < start) base::internal_error("text range end before start");
  }
  static TextRange at(TextSize offset, TextSize len) {
    return TextRange(offset, checked_add(offset, len));
  }
  static constexpr TextRange empty_at(TextSize offset) {
    TextRange r;
    r.start_ = r.end_ = offset;
    return r;
  }

  constexpr TextSize start() const { return start_; }
  constexpr TextSize end() const { return end_; }
  constexpr TextSize len() const { return end_ - start_; }
  constexpr bool is_empty() const { return start_ == end_; }

  // Half-open containment: the end offset is outside.
  constexpr bool contains(TextSize offset) const { return start_ <= offset && offset < end_; }
  constexpr bool contains_inclusive(TextSize offset) const {
    return start_ <= offset && offset <= end_;
  }
  constexpr bool contains_range(TextRange other) const {
    return start_ <= other.start_ && other.end_ <= end_;
  }
  // The smallest range covering both.
  constexpr TextRange cover(TextRange other) const {
    TextRange r;
    r.start_ = std::min(start_, other.start_);
    r.end_ = std::max(end_, other.end_);
    return r;
  }

  friend constexpr bool operator==(TextRange, TextRange) = default;

private:
  TextSize start_ = 0;
  TextSize end_ = 0;
};

inline std::ostream& operator<<(std::ostream& os, TextRange r) {
  return os << r.start() << ".." << r.end();
}

} // namespace quorvel::tree

#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvel::config {

struct LineColumn {
  std::size_t line = 1;
  std::size_t column = 1;
  friend bool operator==(const LineColumn&, const LineColumn&) = default;
};

// The 1-based line and column of a byte offset into a UTF-8 text, for error messages: the
// offset is clamped to the text; each character before it (a code point, not a byte) adds a
// column, and only a line feed starts a new line (a carriage return is a column like any
// other). No offset at all is line 1, column 1.
LineColumn line_column_at(std::string_view text, std::optional<std::size_t> offset);

} // namespace quorvel::config

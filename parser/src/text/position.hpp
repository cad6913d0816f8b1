#pragma once

#include "text/line_index.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

namespace quorvel::text {

// How the character of a language-server position is counted on its line; the client
// negotiates it when it initializes.
enum class PositionEncoding : std::uint8_t {
  Utf8 = 0,  // a character is a byte
  Utf16 = 1, // a character is a UTF-16 code unit; characters above U+FFFF count 2
};

// A 1-based line and column for people: the column counts characters on a line that holds a
// non-ASCII byte and bytes otherwise.
struct LineCol {
  std::size_t line = 1;
  std::size_t column = 1;
  bool operator==(const LineCol&) const = default;
};

// A 0-based language-server position.
struct Position {
  std::uint32_t line = 0;
  std::uint32_t character = 0;
  bool operator==(const Position&) const = default;
};

// Converts between byte offsets of a text and lines with columns or positions. It views the
// text (and a borrowed index), which must outlive it. Conversions never fail: offsets past the
// end are clamped, lines past the end give the text's length, characters past a line's end
// give the line's end.
class PositionMapper {
public:
  // Builds and owns the index of `text`.
  PositionMapper(std::string_view text, PositionEncoding encoding);
  // Borrows `index`, which must have been built for `text`.
  PositionMapper(const LineIndex& index, std::string_view text, PositionEncoding encoding);
  PositionMapper(const LineIndex&& index, std::string_view text, PositionEncoding) = delete;

  LineCol line_col(std::size_t offset) const;
  Position position_of(std::size_t offset) const;
  std::size_t offset_of(std::uint32_t line, std::uint32_t character) const;

  // The 0-based line that holds `offset` (clamped to the text).
  std::size_t line_of(std::size_t offset) const;
  // The start offset of a 0-based line; the text's length for a line past the last.
  std::size_t line_start(std::size_t line) const;
  // The offset where a line's break begins (the CR of a CR LF pair); the text's length for the
  // last line and for lines past it.
  std::size_t line_end(std::size_t line) const;

  const LineIndex& index() const;
  std::string_view text() const { return text_; }
  PositionEncoding encoding() const {
    return utf16_ ? PositionEncoding::Utf16 : PositionEncoding::Utf8;
  }

private:
  std::variant<LineIndex, const LineIndex*> index_;
  std::string_view text_;
  bool utf16_;
};

// Answers as `PositionMapper::line_col` gives them, for offsets asked mostly in rising order: on a
// non-ASCII line the count goes on from the last offset asked when the next lies further on the
// same line, so the findings of a long line cost its length once rather than once each.
class ColumnWalk {
public:
  explicit ColumnWalk(const PositionMapper& mapper) : mapper_(mapper) {}

  LineCol line_col(std::size_t offset);

private:
  const PositionMapper& mapper_;
  std::size_t line_ = 0;
  std::size_t pos_ = 0; // a character start of line_ (or its end), counted up to
  std::size_t column_ = 0;
  bool walked_ = false;
};

// Answers as `PositionMapper::position_of` gives them, for offsets asked mostly in rising order,
// the same way as `ColumnWalk`: on a non-ASCII line counted in UTF-16 units, the count goes on
// from the last offset asked when the next lies further on the same line.
class PositionWalk {
public:
  explicit PositionWalk(const PositionMapper& mapper) : mapper_(mapper) {}

  Position position_of(std::size_t offset);

private:
  const PositionMapper& mapper_;
  std::size_t line_ = 0;
  std::size_t pos_ = 0; // a character start of line_ (or its end), counted up to
  std::size_t character_ = 0;
  bool walked_ = false;
};

} // namespace quorvel::text

/*
 * Byte offsets become columns or positions, and positions become offsets, by finding the line in
 * the index and then measuring along it. A line the index marks as ASCII needs plain subtraction;
 * other lines are decoded from their start wherever character boundaries or UTF-16 units matter.
 * The two walk classes take the same steps but keep the place and count where the last decode
 * stopped, and hand lines that need no decoding back to the mapper.
 */
#include "text/position.hpp"

#include "unicode/utf8.hpp"

#include <algorithm>
#include <limits>

namespace quorvel::text {

namespace {

std::uint32_t saturate(std::size_t value) {
  // Capping before the cast matters: 4294967296 would otherwise wrap to 0, while here it gives
  // 4294967295.
  return static_cast<std::uint32_t>(
      std::min<std::size_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

std::size_t utf16_units(char32_t code_point) {
  return code_point > 0xFFFF ? 2 : 1;
}

} // namespace

PositionMapper::PositionMapper(std::string_view text, PositionEncoding encoding)
    : index_(LineIndex(text)), text_(text), utf16_(encoding == PositionEncoding::Utf16) {}

PositionMapper::PositionMapper(const LineIndex& index, std::string_view text,
                               PositionEncoding encoding)
    : index_(&index), text_(text), utf16_(encoding == PositionEncoding::Utf16) {}

const LineIndex& PositionMapper::index() const {
  if (const auto* owned = std::get_if<LineIndex>(&index_)) return *owned;
  return *std::get<const LineIndex*>(index_);
}

std::size_t PositionMapper::line_of(std::size_t offset) const {
  return index().line_of(std::min(offset, text_.size()));
}

std::size_t PositionMapper::line_start(std::size_t line) const {
  return std::min(index().line_start(line).value_or(text_.size()), text_.size());
}

std::size_t PositionMapper::line_end(std::size_t line) const {
  const LineIndex& lines = index();
  if (line + 1 >= lines.line_count()) return text_.size();
  const std::size_t next = std::min(lines.line_starts()[line + 1], text_.size());
  // The break is CR LF, LF or CR; the byte before `next` ends it.
  std::size_t end = next == 0 ? 0 : next - 1;
  if (end > 0 && text_[end] == '\n' && text_[end - 1] == '\r') --end;
  // Keeps the end at or after the start, so that offset_of can subtract the two unsigned values
  // without wrapping.
  return std::max(end, line_start(line));
}

LineCol PositionMapper::line_col(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  const std::size_t line = index().line_of(offset);
  const std::size_t start = line_start(line);
  std::size_t column = offset - start;
  if (index().is_non_ascii(line)) {
    column = 0;
    // An offset inside a character counts that character whole: with a two-byte character at the
    // line's start, offsets 1 and 2 both give column 2.
    for (std::size_t pos = start; pos < offset; pos += unicode::decode_at(text_, pos).length) {
      ++column;
    }
  }
  return {line + 1, column + 1};
}

LineCol ColumnWalk::line_col(std::size_t offset) {
  const LineIndex& index = mapper_.index();
  const std::string_view text = mapper_.text();
  offset = std::min(offset, text.size());
  const std::size_t line = index.line_of(offset);
  if (!index.is_non_ascii(line)) return mapper_.line_col(offset);
  // Decoding may leave `pos_` past an offset that lay inside a character, so even asking for the
  // same offset again can restart the count from the line's start.
  if (!walked_ || line != line_ || offset < pos_) {
    walked_ = true;
    line_ = line;
    pos_ = mapper_.line_start(line);
    column_ = 0;
  }
  // The same steps as line_col takes from the line's start.
  for (; pos_ < offset; pos_ += unicode::decode_at(text, pos_).length)
    ++column_;
  return {line + 1, column_ + 1};
}

Position PositionMapper::position_of(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  const std::size_t line = index().line_of(offset);
  const std::size_t start = line_start(line);
  std::size_t character = offset - start;
  if (utf16_ && index().is_non_ascii(line)) {
    character = 0;
    for (std::size_t pos = start; pos < offset;) {
      const unicode::Decoded decoded = unicode::decode_at(text_, pos);
      character += utf16_units(decoded.code_point);
      pos += decoded.length;
    }
  }
  return {saturate(line), saturate(character)};
}

Position PositionWalk::position_of(std::size_t offset) {
  const std::string_view text = mapper_.text();
  offset = std::min(offset, text.size());
  // Counted in bytes, the character is the distance from the line's start, so there is no count
  // worth keeping.
  if (mapper_.encoding() != PositionEncoding::Utf16) return mapper_.position_of(offset);
  const LineIndex& index = mapper_.index();
  const std::size_t line = index.line_of(offset);
  if (!index.is_non_ascii(line)) return mapper_.position_of(offset);
  if (!walked_ || line != line_ || offset < pos_) {
    walked_ = true;
    line_ = line;
    pos_ = mapper_.line_start(line);
    character_ = 0;
  }
  // The same steps as position_of takes from the line's start.
  while (pos_ < offset) {
    const unicode::Decoded decoded = unicode::decode_at(text, pos_);
    character_ += utf16_units(decoded.code_point);
    pos_ += decoded.length;
  }
  return {saturate(line), saturate(character_)};
}

std::size_t PositionMapper::offset_of(std::uint32_t line, std::uint32_t character) const {
  if (line >= index().line_count()) return text_.size();
  const std::size_t start = line_start(line);
  const std::size_t end = line_end(line);
  // Comparing `character` with the line's length, rather than adding first, keeps the result out
  // of the line break.
  if (!index().is_non_ascii(line)) return start + std::min<std::size_t>(character, end - start);
  // Walk the characters; a position inside a character moves to the end of it.
  std::size_t pos = start;
  std::size_t count = 0;
  // In UTF-16, character 1 on a line that opens with a four-byte character above U+FFFF takes one
  // step: `count` becomes 2 and `pos` lands after all four bytes.
  while (pos < end && count < character) {
    const unicode::Decoded decoded = unicode::decode_at(text_, pos);
    count += utf16_ ? utf16_units(decoded.code_point) : decoded.length;
    pos += decoded.length;
  }
  return std::min(pos, end);
}

} // namespace quorvel::text

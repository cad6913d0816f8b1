#include "text/position.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::text {
namespace {

constexpr auto kUtf8 = PositionEncoding::Utf8;
constexpr auto kUtf16 = PositionEncoding::Utf16;

// "x😀y": the emoji takes bytes 1..5 and two UTF-16 units.
const std::string kEmojiLine = "x\xF0\x9F\x98\x80y";
// "é" on the first line, "xéy" on the second (x at 3, é at 4..6, y at 6).
const std::string kAccents = "\xC3\xA9\nx\xC3\xA9y";

TEST(PositionMapper, PositionOf) {
  struct Case {
    std::string text;
    PositionEncoding encoding;
    std::size_t offset;
    Position expected;
  };
  const std::vector<Case> cases = {
      {"", kUtf8, 0, {0, 0}},           {"", kUtf16, 7, {0, 0}},
      {kEmojiLine, kUtf8, 5, {0, 5}},   {kEmojiLine, kUtf16, 5, {0, 3}},
      {kEmojiLine, kUtf16, 3, {0, 3}}, // inside the emoji: it counts whole
      {kEmojiLine, kUtf16, 99, {0, 4}}, {"ab\r\ncd", kUtf16, 3, {0, 3}},
      {"ab\r\ncd", kUtf16, 4, {1, 0}},  {"ab\n", kUtf8, 3, {1, 0}},
      {kAccents, kUtf8, 6, {1, 3}},     {kAccents, kUtf16, 6, {1, 2}},
  };
  for (const Case& c : cases) {
    const PositionMapper mapper(c.text, c.encoding);
    EXPECT_EQ(mapper.position_of(c.offset), c.expected)
        << c.text << " @" << c.offset << " enc " << static_cast<int>(c.encoding);
  }
}

TEST(PositionMapper, OffsetOf) {
  struct Case {
    std::string text;
    PositionEncoding encoding;
    std::uint32_t line;
    std::uint32_t character;
    std::size_t expected;
  };
  const std::vector<Case> cases = {
      {"", kUtf8, 0, 5, 0},
      {"", kUtf16, 3, 0, 0},
      {kEmojiLine, kUtf16, 0, 1, 1},
      {kEmojiLine, kUtf16, 0, 2, 5}, // inside the surrogate pair: after the emoji
      {kEmojiLine, kUtf16, 0, 3, 5},
      {kEmojiLine, kUtf16, 0, 4, 6},
      {kEmojiLine, kUtf8, 0, 2, 5}, // inside the UTF-8 sequence: after it
      {kEmojiLine, kUtf8, 0, 5, 5},
      {kEmojiLine, kUtf8, 0, 99, 6},
      {"ab\r\ncd", kUtf8, 0, 99, 2}, // past the end of a CR LF line: the CR
      {"\xC3\xA9\r\ncd", kUtf16, 0, 99, 2},
      {"ab\r\ncd", kUtf8, 1, 1, 5},
      {"ab\r\ncd", kUtf8, 2, 0, 6}, // past the last line: the text's length
      {"ab\rcd", kUtf8, 0, 9, 2},
      {"ab\ncd", kUtf16, 0, 3, 2},
      {"ab\n", kUtf8, 1, 4, 3},
      {kAccents, kUtf16, 1, 2, 6},
  };
  for (const Case& c : cases) {
    const PositionMapper mapper(c.text, c.encoding);
    EXPECT_EQ(mapper.offset_of(c.line, c.character), c.expected)
        << c.text << " (" << c.line << ", " << c.character << ") enc "
        << static_cast<int>(c.encoding);
  }
}

TEST(PositionMapper, LineColCountsCharactersOnlyOnNonAsciiLines) {
  struct Case {
    std::string text;
    std::size_t offset;
    LineCol expected;
  };
  const std::vector<Case> cases = {
      {"", 0, {1, 1}},       {"abc\ndef", 5, {2, 2}}, {"abc\ndef", 100, {2, 4}},
      {"ab\n", 3, {2, 1}},   // a line that starts at the end of the text
      {kAccents, 1, {1, 2}}, // in the middle of é: it is counted
      {kAccents, 2, {1, 2}}, {kAccents, 5, {2, 3}},   {kAccents, 6, {2, 3}},
      {kAccents, 7, {2, 4}}, {kEmojiLine, 5, {1, 3}},
  };
  for (const Case& c : cases) {
    // Columns do not depend on the encoding of language-server positions.
    for (PositionEncoding encoding : {kUtf8, kUtf16}) {
      const PositionMapper mapper(c.text, encoding);
      EXPECT_EQ(mapper.line_col(c.offset), c.expected) << c.text << " @" << c.offset;
    }
  }
}

TEST(PositionMapper, LineBounds) {
  const std::string text = "ab\r\ncd\ref\n";
  const LineIndex index(text);
  const PositionMapper mapper(index, text, kUtf8);
  EXPECT_EQ(&mapper.index(), &index);
  const std::vector<std::size_t> starts = {0, 4, 7, 10, 10};
  const std::vector<std::size_t> ends = {2, 6, 9, 10, 10};
  for (std::size_t line = 0; line < starts.size(); ++line) {
    EXPECT_EQ(mapper.line_start(line), starts[line]) << line;
    EXPECT_EQ(mapper.line_end(line), ends[line]) << line;
  }
  EXPECT_EQ(mapper.line_of(5), 1u);
  EXPECT_EQ(mapper.line_of(99), 3u);
}

// Walking the offsets gives line_col's answers, whether they rise, fall back, land inside a
// character or on broken bytes.
TEST(ColumnWalk, AnswersAsLineColDoesInAnyOrder) {
  const std::string text = "ab\r\n\xC3\xA9x\xF0\x9F\x98\x80\xFF\xC3y\n" + kAccents;
  const PositionMapper mapper(text, kUtf8);
  std::vector<std::size_t> offsets;
  for (std::size_t offset = 0; offset <= text.size() + 1; ++offset)
    offsets.push_back(offset);
  for (const std::size_t offset : {9u, 5u, 6u, 4u, 14u, 12u, 7u, 7u, 0u, 11u})
    offsets.push_back(offset);
  ColumnWalk walk(mapper);
  for (const std::size_t offset : offsets)
    EXPECT_EQ(walk.line_col(offset), mapper.line_col(offset)) << offset;
  // The same offsets as positions, in both encodings (characters above U+FFFF count two UTF-16
  // units).
  for (const PositionEncoding encoding : {PositionEncoding::Utf16, PositionEncoding::Utf8}) {
    const PositionMapper positions(text, encoding);
    PositionWalk position_walk(positions);
    for (const std::size_t offset : offsets)
      EXPECT_EQ(position_walk.position_of(offset), positions.position_of(offset)) << offset;
  }
}

} // namespace
} // namespace quorvel::text

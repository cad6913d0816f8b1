/*
 * Tests applying a list of editor changes to a text buffer. A change replaces either the whole
 * text or a range of lines and characters, and each one works on the result of those before it.
 * The outcome is a new buffer plus, while only ranges were replaced, a record of the edits; a
 * malformed list gives an error instead. Characters are counted in the encoding the buffer was
 * built with.
 */
#include "lsp/text_changes.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

SharedBuffer buffer(std::string text,
                    text::PositionEncoding encoding = text::PositionEncoding::Utf16) {
  return std::make_shared<const TextBuffer>(std::make_shared<const std::string>(std::move(text)),
                                            encoding);
}

// Takes signed numbers so that a test can also send positions below zero.
Json range(int l1, int c1, int l2, int c2) {
  return Json{{"start", {{"line", l1}, {"character", c1}}},
              {"end", {{"line", l2}, {"character", c2}}}};
}

// In UTF-16 units the first line has a at 0, the accented letter at 1, U+1D400 at 2 and 3, and z
// at 4, so the range 2 to 4 removes exactly the wide character.
TEST(TextChanges, AppliedInOrder) {
  // "é" is one UTF-16 unit, U+1D400 two.
  const std::string text = "a\xC3\xA9\xF0\x9D\x90\x80z\nline two\n";
  const struct {
    Json changes;
    std::string result;
  } cases[] = {
      {Json::array({Json{{"text", "whole"}}}), "whole"},
      {Json::array({Json{{"text", "x"}}, Json{{"text", "y"}}}), "y"},
      {Json::array({Json{{"range", range(0, 4, 0, 5)}, {"text", "Z"}}}),
       "a\xC3\xA9\xF0\x9D\x90\x80Z\nline two\n"},
      {Json::array({Json{{"range", range(0, 2, 0, 4)}, {"text", ""}}}), "a\xC3\xA9z\nline two\n"},
      {Json::array({Json{{"range", range(1, 0, 1, 4)}, {"text", "LINE"}},
                    Json{{"range", range(0, 0, 1, 0)}, {"text", ""}}}),
       "LINE two\n"},
      // Past the end is clamped; a reversed range is put in order.
      {Json::array({Json{{"range", range(9, 9, 1, 5)}, {"text", "!"}}}),
       "a\xC3\xA9\xF0\x9D\x90\x80z\nline !"},
      {Json::array({Json{{"range", range(-1, 0, 0, 1)}, {"text", "A"}}}),
       "A\xC3\xA9\xF0\x9D\x90\x80z\nline two\n"},
      {Json::array(), text},
  };
  for (const auto& c : cases) {
    const SharedBuffer before = buffer(text);
    const auto result = apply_content_changes(before, c.changes);
    ASSERT_TRUE(result) << c.changes << result.error();
    EXPECT_EQ(result->buffer->text(), c.result) << c.changes;
    // The input buffer is shared and const, so the new text must not show through it.
    EXPECT_EQ(before->text(), text);
  }
}

// Wrong shapes are errors, while positions out of range are merely clamped. In the last case a
// valid change comes before the broken one, and the list still fails as a whole.
TEST(TextChanges, BrokenChangesAreErrors) {
  const Json cases[] = {
      Json::object(),
      Json::array({1}),
      Json::array({Json{{"range", range(0, 0, 0, 0)}}}),
      Json::array({Json{{"range", "0:0"}, {"text", ""}}}),
      Json::array({Json{{"range", Json{{"start", {{"line", 0}}}}}, {"text", ""}}}),
      Json::array({Json{{"range", range(0, 0, 0, 0)}, {"text", ""}}, Json{{"text", 3}}}),
  };
  for (const Json& changes : cases)
    EXPECT_FALSE(apply_content_changes(buffer("text"), changes)) << changes;
}

TEST(TextChanges, EditsAreRecordedUntilTheWholeTextIsReplaced) {
  // The range starts and ends at character 1, so this only inserts and removes nothing.
  const auto one = apply_content_changes(
      buffer("ab"), Json::array({Json{{"range", range(0, 1, 0, 1)}, {"text", "X"}}}));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->buffer->text(), "aXb");
  ASSERT_TRUE(one->edits);
  EXPECT_EQ(*one->edits, (std::vector<parser::Edit>{{"X", 1, 1}}));

  const auto mixed = apply_content_changes(
      buffer("ab"),
      Json::array({Json{{"range", range(0, 0, 0, 1)}, {"text", "A"}}, Json{{"text", "new\n"}},
                   Json{{"range", range(1, 0, 1, 0)}, {"text", "end"}}}));
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->buffer->text(), "new\nend");
  // The edit that follows the replacement does not bring the record back: one whole-text change
  // drops it for the entire list.
  EXPECT_FALSE(mixed->edits);
}

// The literal is split before b because a hex escape takes in each hex digit that follows, and b
// is one.
TEST(TextChanges, PositionsCountInTheBuffersEncoding) {
  // a, U+1F600 (four bytes, two UTF-16 units), b.
  const std::string text = "a\xF0\x9F\x98\x80"
                           "b";
  const struct {
    text::PositionEncoding encoding;
    // The range is empty, so the inserted bar shows where the position lands. The place before b
    // is 3 in UTF-16 (1 + 2 units) and 5 in UTF-8 (1 + 4 bytes).
    int character;
    std::string result;
  } cases[] = {
      {text::PositionEncoding::Utf16, 3, "a\xF0\x9F\x98\x80|b"},
      // Inside the surrogate pair: after the character.
      {text::PositionEncoding::Utf16, 2, "a\xF0\x9F\x98\x80|b"},
      {text::PositionEncoding::Utf8, 5, "a\xF0\x9F\x98\x80|b"},
      {text::PositionEncoding::Utf8, 1,
       "a|\xF0\x9F\x98\x80"
       "b"},
  };
  for (const auto& c : cases) {
    const auto result = apply_content_changes(
        buffer(text, c.encoding),
        Json::array({Json{{"range", range(0, c.character, 0, c.character)}, {"text", "|"}}}));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->buffer->text(), c.result) << c.character;
  }
}

} // namespace
} // namespace quorvel::lsp

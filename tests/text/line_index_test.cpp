/*
 * Checks the table of line starts and non-ASCII flags that `LineIndex` keeps for a text, where LF,
 * CR and CR LF each count as one break. Expected tables are written out by hand for whole texts,
 * for scans of a piece and for edits. Edited indexes are also compared with one built afresh from
 * the new text, so updating in place must leave no trace of the old one. Edits that contradict the
 * lengths of the texts must raise an internal error.
 */
#include "internal_error_matchers.hpp"
#include "text/line_index.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::text {
namespace {

// `starts` and `non_ascii` run in parallel, one entry per line. Even the empty text has one line,
// and a final break opens another, empty one.
struct StartsCase {
  std::string text;
  std::vector<std::size_t> starts;
  std::vector<bool> non_ascii;
};

TEST(LineIndex, StartsAndFlags) {
  // With 15 bytes before it, a CR lands at offset 15, the last of the first 16-byte block, and its
  // LF at 16, the first of the next. The line after the pair then starts at 17.
  const std::string pad15(15, 'a');
  const std::string pad20(20, 'b');
  const std::vector<StartsCase> cases = {
      {"", {0}, {false}},
      {"a\r\nb\rc\nd", {0, 3, 5, 7}, {false, false, false, false}},
      {"a\n", {0, 2}, {false, false}},
      {"\r", {0, 1}, {false, false}},
      {"\r\n", {0, 2}, {false, false}},
      {"\n\r", {0, 1, 2}, {false, false, false}},
      {"\r\r\n\n", {0, 1, 3, 4}, {false, false, false, false}},
      {"\xC3\xA9\nx\n\xF0\x9F\x98\x80", {0, 3, 5}, {true, false, true}},
      // A CR LF pair split across two 16-byte blocks is still one break.
      {pad15 + "\r\n" + pad15 + "\r", {0, 17, 33}, {false, false, false}},
      {pad15 + "\r" + pad15 + "\n\n", {0, 16, 32, 33}, {false, false, false, false}},
      // Non-ASCII bytes far into a long line, and in a line break's neighbourhood.
      {pad20 + "\xC3\xA9" + pad20 + "\n" + pad20, {0, 43}, {true, false}},
      {pad20 + "\n" + pad20 + "\xC3\xA9", {0, 21}, {false, true}},
  };
  for (const StartsCase& c : cases) {
    const LineIndex index(c.text);
    EXPECT_EQ(index.line_starts(), c.starts) << c.text;
    EXPECT_EQ(index.line_non_ascii(), c.non_ascii) << c.text;
    EXPECT_EQ(index, LineIndex::build(c.text));
  }
  EXPECT_EQ(LineIndex(), LineIndex(""));
}

TEST(LineIndex, LineOfAndLineStart) {
  const LineIndex index("ab\ncd\r\n");
  EXPECT_EQ(index.line_count(), 3u);
  const std::vector<std::pair<std::size_t, std::size_t>> line_of = {{0, 0}, {2, 0}, {3, 1},
                                                                    {6, 1}, {7, 2}, {100, 2}};
  for (auto [offset, line] : line_of)
    EXPECT_EQ(index.line_of(offset), line) << offset;
  EXPECT_EQ(index.line_start(0), 0u);
  EXPECT_EQ(index.line_start(1), 3u);
  EXPECT_EQ(index.line_start(2), 7u);
  EXPECT_EQ(index.line_start(3), std::nullopt);
}

// A CR at the end of a piece can only be judged by the byte after it in the whole text. If that is
// an LF, the scan that covers the LF reports the start, so adjoining pieces do not count the pair
// twice.
TEST(LineIndex, ScanOfAPieceLooksPastItsEndForLf) {
  struct Case {
    std::string text;
    std::size_t base;
    std::size_t length;
    std::vector<std::size_t> starts;
  };
  const std::vector<Case> cases = {
      {"x\r\ny", 0, 2, {}},     // the LF after the piece starts the line
      {"x\r\ny", 1, 1, {}},     // the same with the CR alone in the piece
      {"x\ry", 1, 1, {2}},      // a lone CR at the piece's end
      {"x\r", 1, 1, {2}},       // a CR at the end of the text
      {"x\r\ny", 1, 2, {3}},    // the pair inside the piece
      {"\n\n\n", 1, 2, {2, 3}}, // starts are absolute offsets
  };
  for (const Case& c : cases) {
    // The scan reports only starts that follow a break; the first line's 0 is not among them.
    std::vector<std::size_t> starts;
    const std::string_view text = c.text;
    line_index::scan_line_starts(text.substr(c.base, c.length), c.base, text, starts);
    EXPECT_EQ(starts, c.starts) << c.text << " @" << c.base;
  }
}

// `start` and `end` are byte offsets into `old_text`, with `end` exclusive; equal values make a
// pure insertion.
struct EditCase {
  const char* name;
  std::string old_text;
  std::size_t start;
  std::size_t end;
  std::string inserted;
  std::vector<std::size_t> starts;
};

// An edit can change breaks just outside its range. Removing the LF from "a\r\nb" leaves the CR at
// offset 1 as a break of its own, so the start at 3 becomes 2; putting an LF after a lone CR moves
// the start from 2 to 3.
TEST(LineIndex, ApplyEditMatchesAFreshIndex) {
  const std::vector<EditCase> cases = {
      {"remove the LF of a CR LF", "a\r\nb", 2, 3, "", {0, 2}},
      {"LF after a lone CR merges", "a\rb", 2, 2, "\n", {0, 3}},
      {"CR before an LF merges", "a\nb", 1, 1, "\r", {0, 3}},
      {"CR before an LF at the start", "\nb", 0, 0, "\r", {0, 2}},
      {"insert between CR and LF", "a\r\nb", 2, 2, "x", {0, 2, 4}},
      {"remove the CR of a CR LF", "a\r\nb", 1, 2, "", {0, 2}},
      {"replace everything", "a\nb\nc", 0, 5, "\r\r", {0, 1, 2}},
      {"delete to empty", "a\nb\n", 0, 4, "", {0}},
      {"insert lines at the end", "ab", 2, 2, "\n\xC3\xA9\n", {0, 3, 6}},
      {"non-ASCII joins a line", "ab\ncd\nef", 4, 4, "\xC3\xA9", {0, 3, 8}},
      {"non-ASCII leaves a line", "a\xC3\xA9\nb", 1, 3, "x", {0, 3}},
      {"remove a break, merging flags", "\xC3\xA9\nab\ncd", 2, 3, "", {0, 5}},
  };
  for (const EditCase& c : cases) {
    const std::string new_text =
        c.old_text.substr(0, c.start) + c.inserted + c.old_text.substr(c.end);
    LineIndex index(c.old_text);
    // The index gets the old range, the inserted length and the text as it is after the edit, so
    // the new text has to be put together first.
    index.apply_edit(c.start, c.end, c.inserted.size(), new_text);
    EXPECT_EQ(index.line_starts(), c.starts) << c.name;
    // Comparing whole indexes covers the flags too, which `starts` does not show, as when removing
    // a break joins an accented line to a plain one.
    EXPECT_EQ(index, LineIndex(new_text)) << c.name;
  }
}

// The first range is reversed. The second would give 3 - 1 + 5 = 7 bytes, but the new text has 3.
// The third changes nothing, yet the text shrinks from 5 bytes to 1.
TEST(LineIndex, ApplyEditThatCannotFitIsAnInternalError) {
  LineIndex index("abc");
  EXPECT_INTERNAL_ERROR(index.apply_edit(2, 1, 0, "abc"), "apply_edit");
  EXPECT_INTERNAL_ERROR(index.apply_edit(1, 2, 5, "abc"), "apply_edit");
  EXPECT_INTERNAL_ERROR(LineIndex("a\nb\nc").apply_edit(0, 0, 0, "a"), "apply_edit");
}

} // namespace
} // namespace quorvel::text

// The corpus checker's formatting invariants must catch a formatter that breaks them: each
// table holds an input, a hand-made "formatted" text and whether (and where) the check fires.
#include "format_invariants.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::corpus {
namespace {

// The lengths are part of the contract: when one text is a prefix of the other, the result is the
// shorter length, so an added final line feed is caught at 2 and an empty text against any other
// at 0.
TEST(FirstDifference, FindsTheFirstChangedByteOrTheShorterLength) {
  EXPECT_EQ(first_difference("a\n  b\n", "a\n  b\n"), std::nullopt);
  // The `a`, the line feed and one space agree at 0 to 2; at 3 a second space meets the `b`.
  EXPECT_EQ(first_difference("a\n  b\n", "a\n b\n"), 3u);
  EXPECT_EQ(first_difference("a\n", "a\n\n"), 2u);
  EXPECT_EQ(first_difference("", "x"), 0u);
}

// Skip ranges must be sorted by start, because the cursor walks them forward once. Expected
// offsets are byte offsets into the raw texts, so white space and skipped margins count towards
// them even though they are not compared.
struct TextCase {
  const char* name;
  std::string input;
  std::vector<ByteRange> input_skip;
  std::string output;
  std::vector<ByteRange> output_skip;
  std::optional<TextMismatch> expected;
};

// Whole characters are compared, so the swapped accent is reported at 3, where the two-byte
// character starts, and not at its differing second byte. When one text runs out first, its offset
// is its full length: `{a}` plus a line feed gives 4, although its last compared character stands
// at 2.
TEST(FirstTextMismatch, TableOfKeptAndBrokenTexts) {
  const std::vector<TextCase> cases = {
      {"white space laid out anew",
       "\\section{A}  word\n\n\n\tnext %c\n",
       {},
       "\\section{A} word\n\nnext %c\n",
       {},
       std::nullopt},
      {"Unicode white space counts as white space",
       "a\xC2\xA0"
       "b\xE3\x80\x80"
       "c",
       {},
       "a b\nc",
       {},
       std::nullopt},
      {"a dropped word", "alpha beta gamma", {}, "alpha gamma", {}, TextMismatch{6, 6}},
      {"a lost comment", "x % keep\ny\n", {}, "x\ny\n", {}, TextMismatch{2, 2}},
      {"a swapped accent", "caf\xC3\xA9!", {}, "caf\xC3\xA8!", {}, TextMismatch{3, 3}},
      {"text added at the end", "{a}", {}, "{a}}\n", {}, TextMismatch{3, 3}},
      {"text lost at the end", "{a} b", {}, "{a}\n", {}, TextMismatch{4, 4}},
      {"re-created comment margins are left out",
       "%a\n%\n%\n%b\n",
       {{0, 1}, {3, 4}, {5, 6}, {7, 8}},
       "% a\n%\n% b\n",
       {{0, 1}, {4, 5}, {6, 7}},
       std::nullopt},
      {"a margin range hides nothing outside it",
       "%a\n%b\n",
       {{0, 1}, {3, 4}},
       "%a\n%c\n",
       {{0, 1}, {3, 4}},
       TextMismatch{4, 4}},
      {"a percent sign outside the margins still counts",
       "%a\n%b\n",
       {{0, 1}, {3, 4}},
       "%a\n%%b\n",
       {{0, 1}, {3, 4}},
       TextMismatch{4, 4}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = first_text_mismatch(c.input, c.input_skip, c.output, c.output_skip);
    // The assertion ends the test on a disagreement, so inside the `if` both optionals hold a
    // value and `c.expected` may be dereferenced.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(got->input_offset, c.expected->input_offset);
      EXPECT_EQ(got->output_offset, c.expected->output_offset);
    }
  }
}

// The range of the first occurrence of a piece in the input at or after `from`.
ByteRange range_of(const std::string& input, const std::string& piece, std::size_t from = 0) {
  // Searching from the end of the previous piece gives equal pieces distinct ranges: with two
  // `same` bodies the second range is the second copy.
  const std::size_t at = input.find(piece, from);
  // A non-fatal check is needed here, since gtest's fatal assertions return without a value and
  // cannot stand in a function that returns a range.
  EXPECT_NE(at, std::string::npos) << piece;
  return {at, at + piece.size()};
}

// Pieces are written as strings and turned into ranges by the loop below, so they must be listed
// in input order and must not overlap.
struct PieceCase {
  const char* name;
  std::string input;
  std::vector<std::string> pieces; // found in the input in this order
  std::string output;
  PieceEdges edges;
  // An index into `pieces`, not a byte offset; empty when every piece is found.
  std::optional<std::size_t> missing;
};

TEST(FirstMissingPiece, TableOfKeptAndBrokenPieces) {
  // The body piece begins with the line feed after `\begin{verbatim}`, and that anchors its
  // indentation. Without it, two spaces and `x` would also be found inside a line indented by
  // four, and the re-indented case would pass.
  const std::string verbatim = "\\begin{itemize}\n\\item\n\\begin{verbatim}\n  x  = 1\n"
                               "\\end{verbatim}\n\\end{itemize}\n";
  // Each search resumes after the previous match. With the bodies swapped, `first` is found in the
  // second place and nothing after it matches `second`, so index 1 is reported, not 0.
  const std::string two = "\\verb|a|\n\\begin{verbatim}\nfirst\n\\end{verbatim}\n"
                          "\\begin{verbatim}\nsecond\n\\end{verbatim}\n";
  const std::string same = "\\begin{verbatim}\nsame\n\\end{verbatim}\n";
  // With `Inner` the region is trimmed to `keep   this`, so its blank lines are not compared. The
  // case about collapsed blank lines therefore stretches its piece past the closing marker to `b`,
  // which puts those lines in the middle, where trimming cannot reach them.
  const std::string off =
      "a\n  % quorvel-format off\n  keep   this\n\n\n  % quorvel-format on\nb\n";
  // The region runs to the end of the input, so the spaces after `this` and the final line feeds
  // are all trimmed from the expected text.
  const std::string open_off = "a\n% quorvel-format off\n  keep   this   \n\n";
  // CRLF becomes LF in both the expected piece and the output, so either side may use either
  // ending. An `Exact` piece normally keeps its trailing blanks, but loses them when only blanks
  // follow it in the input: the last verbatim case then looks for a line feed, two spaces and `y`.
  // A piece that trims to nothing is skipped without moving the search position.
  const std::vector<PieceCase> cases = {
      {"a verbatim body in a re-indented list",
       verbatim,
       {"\n  x  = 1\n"},
       "\\begin{itemize}\n  \\item\n  \\begin{verbatim}\n  x  = 1\n\\end{verbatim}\n"
       "\\end{itemize}\n",
       PieceEdges::Exact,
       std::nullopt},
      {"a verbatim body re-indented",
       verbatim,
       {"\n  x  = 1\n"},
       "\\begin{itemize}\n  \\item\n  \\begin{verbatim}\n    x  = 1\n  \\end{verbatim}\n"
       "\\end{itemize}\n",
       PieceEdges::Exact,
       0},
      {"spaces inside a verbatim body collapsed",
       verbatim,
       {"\n  x  = 1\n"},
       "\\begin{itemize}\n\\item\n\\begin{verbatim}\n  x = 1\n\\end{verbatim}\n\\end{itemize}\n",
       PieceEdges::Exact,
       0},
      {"verbatim bodies kept in order",
       two,
       {"\nfirst\n", "\nsecond\n"},
       two,
       PieceEdges::Exact,
       std::nullopt},
      {"verbatim bodies swapped",
       two,
       {"\nfirst\n", "\nsecond\n"},
       "\\verb|a|\n\\begin{verbatim}\nsecond\n\\end{verbatim}\n\\begin{verbatim}\nfirst\n"
       "\\end{verbatim}\n",
       PieceEdges::Exact,
       1},
      {"one output text cannot stand for two pieces",
       same + same,
       {"\nsame\n", "\nsame\n"},
       same,
       PieceEdges::Exact,
       1},
      {"CRLF input written with LF",
       "\\begin{verbatim}\r\n x\r\n\\end{verbatim}\r\n",
       {"\r\n x\r\n"},
       "\\begin{verbatim}\n x\n\\end{verbatim}\n",
       PieceEdges::Exact,
       std::nullopt},
      {"LF input written with CRLF",
       verbatim,
       {"\n  x  = 1\n"},
       "\\begin{itemize}\r\n\\item\r\n\\begin{verbatim}\r\n  x  = 1\r\n\\end{verbatim}\r\n"
       "\\end{itemize}\r\n",
       PieceEdges::Exact,
       std::nullopt},
      {"a format-off region whose edges are laid out anew",
       off,
       {"\n  keep   this\n\n\n  "},
       "a\n% quorvel-format off\n  keep   this\n\n\n% quorvel-format on\nb\n",
       PieceEdges::Inner,
       std::nullopt},
      {"blank lines inside a format-off region collapsed",
       off,
       {"\n  keep   this\n\n\n  % quorvel-format on\nb"},
       "a\n% quorvel-format off\n  keep   this\n\n% quorvel-format on\nb\n",
       PieceEdges::Inner,
       0},
      {"spaces inside a format-off region collapsed",
       off,
       {"\n  keep   this\n\n\n  "},
       "a\n% quorvel-format off\n  keep this\n\n\n% quorvel-format on\nb\n",
       PieceEdges::Inner,
       0},
      {"an open region at the end loses only its blank tail",
       open_off,
       {"\n  keep   this   \n\n"},
       "a\n% quorvel-format off\n  keep   this\n",
       PieceEdges::Inner,
       std::nullopt},
      {"a verbatim piece at the end of the text loses only its blank tail",
       "x\n  y  \n\n",
       {"\n  y  \n\n"},
       "x\n  y\n",
       PieceEdges::Exact,
       std::nullopt},
      {"a blank piece is passed over",
       "a  \n  b",
       {"  \n  "},
       "a\nb\n",
       PieceEdges::Inner,
       std::nullopt},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ByteRange> ranges;
    std::size_t from = 0;
    for (const std::string& piece : c.pieces) {
      ranges.push_back(range_of(c.input, piece, from));
      from = ranges.back().end;
    }
    EXPECT_EQ(first_missing_piece(c.input, ranges, c.output, c.edges), c.missing);
  }
}

TEST(FirstUnbrokenLine, WideLinesThatCouldBreak) {
  // Breaks are the offsets of the spaces where prose may break.
  const std::string text = "aaaa bbbb cccc\n  dddddddddddd\nee ffffffffffff\n";
  // Gives the offset of the space just before a piece, so the piece must not start the text. Here
  // `bbbb` starts at 5 and gives 4, and `cccc` starts at 10 and gives 9.
  const auto at = [&text](std::string_view s) { return text.find(s) - 1; };
  // Width 9: the first line could break after "aaaa" (column 4).
  EXPECT_EQ(first_unbroken_line(text, std::vector<std::size_t>{at("bbbb"), at("cccc")}, 9), 0u);
  // A line that is one piece wider than the width, or whose only break comes after the width,
  // is fine.
  EXPECT_EQ(first_unbroken_line(text, std::vector<std::size_t>{}, 9), std::nullopt);
  // The line is 13 wide, but the text before its break is already 10 wide, so breaking there would
  // still exceed 9.
  EXPECT_EQ(first_unbroken_line("aaaaaaaaaa bb\n", std::vector<std::size_t>{10}, 9), std::nullopt);
  // The indentation of a line is no break; characters are counted, not bytes.
  EXPECT_EQ(first_unbroken_line("  aaaaaaaaaa\n", std::vector<std::size_t>{0, 1}, 9), std::nullopt);
  // Five two-byte characters, a space and two letters make 13 bytes but 8 characters, so the line
  // fits in 9 and its break is not examined.
  EXPECT_EQ(first_unbroken_line("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 aa\n",
                                std::vector<std::size_t>{10}, 9),
            std::nullopt);
  // All three lines are wider than 9, but the only break, at offset 32, lies in the third. The
  // first two are passed over and the third's start, 30, is returned; `at` steps back one byte,
  // hence the `+ 1`.
  EXPECT_EQ(first_unbroken_line(text, std::vector<std::size_t>{at("ffff")}, 9), at("ee") + 1);
}

// The one break of each line is the space after its first piece; the line is wider than 20.
TEST(FirstUnbrokenLine, ABreakAfterAnItemLabelDoesNotCount) {
  struct Case {
    const char* line;
    bool reported;
  };
  // Every break falls within the first 20 columns, so the label rule alone decides each result.
  // Labels are peeled from the right: `\item<2->[a]<3>` loses `<3>`, then `[a]`, then `<2->`,
  // leaving `\item`. A bracket inside braces or after a backslash does not close a group, and a
  // doubled backslash before `item` is not the command.
  const std::vector<Case> cases = {
      {"\\item \\url{https://example.org/long}", false},
      {"  \\item[Rem)] https://example.org/long", false},
      {"\\item[{a]}] https://example.org/long", false},
      {"\\item<2->[a]<3> https://example.org/long", false},
      {"x\\item[\\]] https://example.org/long", false},
      // Not a label: another command, a line break before the word `item`, a word after the
      // label, an escaped bracket after `\item`.
      {"\\itemsep https://example.org/long", true},
      {"\\\\item https://example.org/long", true},
      {"\\item[a]b https://example.org/long", true},
      {"\\item\\] https://example.org/long", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = std::string(c.line) + "\n";
    // The search for the break starts after the indentation. In the indented case it finds column
    // 13; a break at column 0 would be ignored as indentation, and the case would pass without
    // testing the label.
    const std::size_t indent = text.find_first_not_of(' ');
    const std::vector<std::size_t> breaks{text.find(' ', indent)};
    EXPECT_EQ(first_unbroken_line(text, breaks, 20).has_value(), c.reported);
  }
}

// Characters are paired in order and their roles compared, so a role change shows even though the
// text itself is intact.
TEST(FirstRoleMismatch, CodeMovedIntoOrOutOfComments) {
  // "c d" is commented out in the input ("% c d"); the output moved "d" onto a code line.
  const std::string input = "a b\n% c d\ne";
  // The range covers offsets 4 to 8, from the percent sign through `d`. In the moved text it ends
  // at 7, before `d` at 8, so the same letter is commented in one and code in the other.
  const std::vector<RoleRange> in_roles = {{{4, 9}, CharRole::Commented}};
  const std::string moved = "a b % c\nd e";
  const std::vector<RoleRange> moved_roles = {{{4, 7}, CharRole::Commented}};
  const auto mismatch = first_role_mismatch(input, {}, in_roles, moved, {}, moved_roles);
  ASSERT_TRUE(mismatch);
  EXPECT_EQ(mismatch->input_offset, input.find('d'));
  EXPECT_EQ(mismatch->output_offset, moved.find('d'));
  // The same characters in the same roles, laid out anew, are fine; so are re-created margins.
  const std::string kept = "a b\n% c\n% d\ne";
  // The output has one margin more than the input. Left in, it would meet `d`, and the walk would
  // stop at the differing characters with the same empty result, never comparing the roles of `d`
  // and `e`.
  const std::vector<ByteRange> kept_margins = {{4, 5}, {8, 9}};
  const std::vector<RoleRange> kept_roles = {{{5, 7}, CharRole::Commented},
                                             {{9, 11}, CharRole::Commented}};
  EXPECT_EQ(first_role_mismatch(input, std::vector<ByteRange>{{4, 5}}, in_roles, kept, kept_margins,
                                kept_roles),
            std::nullopt);
  // Guarded code stays guarded.
  const std::vector<RoleRange> guarded = {{{0, 3}, CharRole::Guarded}};
  // Offsets outside every role range count as code, so with no output roles the guarded `a`
  // already differs at the first character.
  EXPECT_TRUE(first_role_mismatch("a b", {}, guarded, "a b", {}, {}));
}

TEST(ReportHelpers, LineAndEscapedSnippet) {
  EXPECT_EQ(line_of("a\nb\nc", 0), 1u);
  // Two line feeds stand before offset 4, and lines count from 1.
  EXPECT_EQ(line_of("a\nb\nc", 4), 3u);
  // The text is 8 bytes, within the default width of 24, so the closing quote has no dots after
  // it.
  EXPECT_EQ(snippet("x\t\"y\"\r\nz", 0), "\"x\\t\\\"y\\\"\\r\\nz\"");
  EXPECT_EQ(snippet("ab", 2), "<end of text>");
  // Cut after whole characters only: the two-byte é is kept whole.
  EXPECT_EQ(snippet("a\xC3\xA9z", 0, 2), "\"a\xC3\xA9\"...");
}

} // namespace
} // namespace quorvel::corpus

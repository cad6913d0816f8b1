// straight-quotes and hard-coded-reference.
#include "rules/rule_cases.hpp"

#include <gtest/gtest.h>

namespace quorvel::linter {
namespace {

using testing::check_cases;
using testing::rule_findings;
using testing::single_finding;

// A matched pair is one finding that covers both quotes and the text between; a quote without a
// partner is a finding of one character whose direction comes from what stands before it. In
// `x"y"z` both follow a letter, so both close and do not pair; in `"a "b` one starts the text and
// the other follows a space, so both open. A blank line also parts a pair. Hexadecimal constants
// such as `"2D` are silent, but `"ABCword"` is a quotation although it begins with hexadecimal
// digits.
TEST(StraightQuotes, PairsAndSingles) {
  check_cases("straight-quotes", {
                                     {"He said \"hello world\" to me.\n",
                                      {"\"hello world\""},
                                      "He said ``hello world'' to me.\n"},
                                     {"(\"quoted\")\n", {"\"quoted\""}, "(``quoted'')\n"},
                                     {"\"a\" \"b\"\n", {"\"a\"", "\"b\""}, "``a'' ``b''\n"},
                                     {"x\"y\"z\n", {"\"", "\""}, "x''y''z\n"},
                                     {"\"a\n\nb\"\n", {"\"", "\""}, "``a\n\nb''\n"},
                                     {"a \"b\n", {"\""}, "a ``b\n"},
                                     {"\"a \"b\n", {"\"", "\""}, "``a ``b\n"},
                                     {"\\char\"41 and \"2D, \"FF\n", {}},
                                     {"$\"a\"$ %\"x\"\n", {}},
                                     {"\\begin{verbatim}\n\"x\"\n\\end{verbatim}\n", {}},
                                     {"\\directlua{print(\"x\")} \\pdfmapline{\"x\"}\n", {}},
                                     {"\"ABCword\"\n", {"\"ABCword\""}},
                                 });
}

// babel's shorthands for German and its kin are not quotation marks: the German quotes "` and "',
// the break point "", the hyphenation marks and the guillemets, inside a word or at its edge.
TEST(StraightQuotes, BabelShorthandsAreNotQuotes) {
  // The last text holds four double quotes. The two that belong to shorthands must stay out of the
  // pairing, or the span would start at the wrong quote and not be `"nein"`.
  check_cases("straight-quotes", {
                                     {"\"`Gute Frau,\"' sagt er.\n", {}},
                                     {"Zucker\"=Ersatz und Ein\"-/Ausgabe\n", {}},
                                     {"\\Macro{sffamily}\"\"\\Macro{bfseries}\n", {}},
                                     {"Bild\"~Nr. und A\"|B\n", {}},
                                     {"\"<Salut\"> dit-il.\n", {}},
                                     // A quotation beside them is still one.
                                     {"\"`Ja\"' und \"nein\"\n", {"\"nein\""}},
                                 });
}

// The character before a quote is decoded whole: after "é" the quote closes, after a no-break
// space it opens (a byte test would see a continuation byte in both cases).
TEST(StraightQuotes, MultiByteCharacterBeforeTheQuote) {
  const auto after_letter = rule_findings("straight-quotes", "caf\xC3\xA9\" x\n");
  // The size is asserted, not just expected, so that a wrong count ends the test before element 0
  // is read.
  ASSERT_EQ(after_letter.size(), 1u);
  // Offsets count bytes: `caf` takes 0 to 2 and the accented letter 3 and 4, which puts the quote
  // at 5.
  EXPECT_EQ(after_letter[0].start, 5u);
  EXPECT_EQ(after_letter[0].message, "straight double quote; use `` `` `` (opening) or `''` "
                                     "(closing) -- inferred closing here");
  const auto after_nbsp = rule_findings("straight-quotes", "a\xC2\xA0\"b\" c\n");
  ASSERT_EQ(after_nbsp.size(), 1u);
  // The letter takes byte 0 and the no-break space bytes 1 and 2, so the pair starts at 3; its
  // closing quote is byte 5 and `end` is one past it. A pair, and not two single findings, shows
  // that the first quote was taken as opening.
  EXPECT_EQ(after_nbsp[0].start, 3u);
  EXPECT_EQ(after_nbsp[0].end, 6u);
  EXPECT_EQ(after_nbsp[0].message,
            "straight double quotes; use `` `` `` (opening) and `''` (closing)");
}

TEST(StraightQuotes, SilentInMacroCode) {
  // For these two extensions the path alone silences the rule; the text has nothing else that
  // marks it as macro code.
  for (const char* path : {"pkg.sty", "doc.cls"}) {
    EXPECT_TRUE(rule_findings("straight-quotes", "\\special{\"x\"}\n", path).empty()) << path;
  }
  // In a `.tex` file the definition of a name with `@` silences the whole text, including the
  // later line `say "hi"`, which is reported when it stands alone. A `.dtx` path does not silence
  // the rule, since such a file also holds prose.
  EXPECT_TRUE(rule_findings("straight-quotes", "\\def\\pkg@x{1}\nsay \"hi\"\n").empty());
  EXPECT_EQ(rule_findings("straight-quotes", "say \"hi\"\n", "doc.dtx").size(), 1u);
}

// Both replacements belong to one fix, so they are offered as a unit; as two fixes, one quote
// could be changed without its partner.
TEST(StraightQuotes, PairFixIsOneUnsafeFixOfTwoEdits) {
  const Finding finding = single_finding("straight-quotes", "say \"hi\" now\n");
  ASSERT_TRUE(finding.fix);
  EXPECT_EQ(finding.fix->applicability, Applicability::Unsafe);
  EXPECT_EQ(finding.fix->edits.size(), 2u);
  EXPECT_EQ(finding.fix->description, "Replace the straight quotes with `` `` `` and `''`");
}

// The word must be capitalised and singular, and a space, a tie or one line break may part it from
// the number, but not a blank line. The span keeps the dot inside `8.1` and leaves out the one
// that ends the sentence; `3a` and `2nd` are not numbers. Optional arguments of `\cite`, `\item`
// and `\begin` are silent, even when the bracket is on the line after `\begin{theorem}`, whereas a
// bracket later in the body is ordinary text and is checked.
TEST(HardCodedReference, ReferenceWordsBeforeNumbers) {
  check_cases("hard-coded-reference",
              {
                  {"See Figure 3 for\n", {"Figure 3"}},
                  {"Table~1 lists\n", {"Table~1"}},
                  {"Section 8.1. Next\n", {"Section 8.1"}},
                  {"Figure\n3 shows\n", {"Figure\n3"}},
                  {"Figure\n\n3 shows\n", {}},
                  {"Figure~\\ref{x}, Figure three, Figures 3, figure 3\n", {}},
                  {"Figure 3a and Figure 2nd\n", {}},
                  {"\\cite[Section~8.1]{k}\n", {}},
                  {"\\begin{thm}[Theorem 0] x\\end{thm}\n", {}},
                  {"\\begin{theorem}\n[Conway's Theorem 0] x\\end{theorem}\n", {}},
                  {"\\begin{thm} x [see Theorem 2]\\end{thm}\n", {"Theorem 2"}},
                  {"\\item[Part 3.] x\n", {}},
                  {"$Figure 3$\n", {}},
              });
  // The message shows the line break as a single space, so it stays on one line while the span
  // still covers the source as written.
  EXPECT_EQ(single_finding("hard-coded-reference", "Figure\n3 shows\n").message,
            "hard-coded reference `Figure 3`; use `\\ref`/`\\cref` to a `\\label` so the number "
            "stays in sync");
  // No fix is offered: the number alone does not tell which `\label` it stands for.
  EXPECT_FALSE(single_finding("hard-coded-reference", "Table~1 x\n").fix);
}

} // namespace
} // namespace quorvel::linter

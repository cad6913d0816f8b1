/*
 * Checks for which edits the reparse answers at the math or the region level and for which it
 * declines. Tables of cases pair a text with an edit and the expected strategy, and check_all runs
 * them through reparse_strategy, which also compares every answer with a full parse of the edited
 * text. A case can therefore fail in two ways: by the wrong strategy, or by a tree or errors that
 * differ.
 */
#include "parser/reparse/region.hpp"
#include "reparse/reparse_support.hpp"

// The math reparse and the region reparse.
namespace quorvel::parser {
namespace {

using testing::insert_after;
using testing::insert_at_end;
using testing::insert_before;
using testing::ParseOptions;
using testing::reparse_strategy;
using testing::ReparseStrategy;
using testing::replace;

constexpr auto Math = ReparseStrategy::MathLevel;
constexpr auto Region = ReparseStrategy::RegionLevel;

// The edit is a plain function pointer, so the lambdas in the tables must capture nothing; they
// get the case's own text and find their anchor in it. An empty `expected` means that the reparse
// must decline.
struct Case {
  const char* name;
  const char* text;
  Edit (*edit)(std::string_view);
  std::optional<ReparseStrategy> expected;
};

void check_all(std::span<const Case> cases, const ParseOptions& options = {}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT rather than ASSERT, so one failing case does not hide those after it; the trace above
    // names the case.
    EXPECT_EQ(reparse_strategy(c.text, c.edit(c.text), options), c.expected);
  }
}

// In the first case `$a` starts at byte 4, so the insertion falls at 6 and gives `$a + 1$`, with
// the formula's ends untouched. The cases that decline include text that could move those ends: a
// `%` would comment out the closing `$`, and a typed `$` would close the formula early.
const Case kMath[] = {
    {"a sum typed into an inline formula", "Let $a$ be.\n",
     [](std::string_view t) { return insert_after(t, "$a", " + 1"); }, Math},
    {"braces typed into a formula", "Let $a$ be.\n",
     [](std::string_view t) { return insert_after(t, "$a", "^{2}"); }, Math},
    {"a control word typed into a formula", "Let $a$ be.\n",
     [](std::string_view t) { return insert_after(t, "$a", "\\alpha"); }, std::nullopt},
    {"a comment typed into a formula", "Let $a$ be.\n",
     [](std::string_view t) { return insert_after(t, "$a", "%"); }, std::nullopt},
    {"a dollar typed at the end of a formula", "Let $a$ be $b$.\n",
     [](std::string_view t) { return insert_after(t, "$a", "$"); }, std::nullopt},
    {"inside a math environment", "\\begin{equation}\n  a + b\n\\end{equation}\n",
     [](std::string_view t) { return insert_after(t, "a +", " c +"); }, Math},
    {"the name of a math environment", "\\begin{equation}\n  a + b\n\\end{equation}\n",
     [](std::string_view t) { return insert_after(t, "\\begin{equ", "x"); }, std::nullopt},
    {"display math", "Text \\[ x = y \\] more.\n",
     [](std::string_view t) { return insert_after(t, "x =", " 2"); }, Math},
    {"an unbalanced brace in a formula", "Let $a$ be.\n",
     [](std::string_view t) { return insert_after(t, "$a", "{"); }, std::nullopt},
};

TEST(MathReparse, Cases) {
  check_all(kMath);
}

TEST(MathReparse, AnErrorInsideTheContainerDeclines) {
  const std::string text = "Let $a^$ be.\n";
  // Makes sure that the text really has an error; without one, the decline below would not show
  // what the test is about.
  ASSERT_FALSE(testing::parse_text(text).errors.empty());
  EXPECT_EQ(reparse_strategy(text, insert_before(text, "^", " + b")), std::nullopt);
}

// The edits here may cross token and paragraph borders. In the first case the range 10 to 12 holds
// both line breaks, and replacing it with a space leaves one paragraph where there were two.
const Case kRegion[] = {
    {"deleting the blank line between two paragraphs", "First one.\n\nSecond one.\n",
     [](std::string_view t) { return replace(t, "\n\n", " "); }, Region},
    {"a selection of words replaced by plain text", "Alpha beta gamma delta.\n",
     [](std::string_view t) { return replace(t, "beta gamma", "b c d"); }, Region},
    {"a selection replaced by a brace", "Alpha beta gamma delta.\n",
     [](std::string_view t) { return replace(t, "beta gamma", "b {c"); }, std::nullopt},
    {"a space typed after a word", "Alpha beta",
     [](std::string_view t) { return insert_at_end(t, " "); }, Region},
    {"the first letter of a new word", "Alpha beta ",
     [](std::string_view t) { return insert_at_end(t, "g"); }, Region},
    {"a line break in a paragraph", "Alpha beta gamma.\n\nMore.\n",
     [](std::string_view t) { return insert_after(t, "beta", "\n"); }, Region},
    {"a new paragraph", "Alpha beta.\n\n",
     [](std::string_view t) { return insert_at_end(t, "New"); }, Region},
    {"splitting a paragraph", "Alpha beta gamma.\n",
     [](std::string_view t) { return insert_after(t, "beta", "\n\n"); }, Region},
    {"typing in an unclosed document", "\\begin{document}\nSome text",
     [](std::string_view t) { return insert_at_end(t, " m"); }, Region},
    {"typing between two commands", "Text \\emph{a}\\emph{b} end.\n",
     [](std::string_view t) { return insert_after(t, "{a}", ", "); }, Region},
    {"a word typed in a list", "\\begin{itemize}\n\\item One two.\n\\end{itemize}\n",
     [](std::string_view t) { return insert_after(t, "One", " and a half"); }, Region},
};

TEST(RegionReparse, Cases) {
  check_all(kRegion);
}

// The error is the `}` at byte 6 and the edit covers 8 to 18, so they do not overlap: an error
// elsewhere in the same paragraph is enough to decline.
TEST(RegionReparse, AnErrorInsideTheParagraphDeclines) {
  const std::string text = "Alpha } beta gamma.\n";
  ASSERT_FALSE(testing::parse_text(text).errors.empty());
  EXPECT_EQ(reparse_strategy(text, replace(text, "beta gamma", "x y")), std::nullopt);
}

TEST(RegionReparse, DtxSourcesUseOnlyTheParagraphForm) {
  ParseOptions dtx;
  dtx.dtx = true;
  // The last two kinds of edit are answered in ordinary sources, as the tables above show; here
  // the dtx flag alone makes them decline.
  const Case cases[] = {
      {"words of one paragraph", "% Alpha beta gamma delta.\n",
       [](std::string_view t) { return replace(t, "beta gamma", "x y"); }, Region},
      {"joining paragraphs", "Alpha beta.\n\nGamma delta.\n",
       [](std::string_view t) { return replace(t, "\n\n", " "); }, std::nullopt},
      {"math", "$a$ x\n", [](std::string_view t) { return insert_after(t, "$a", " + 1"); },
       std::nullopt},
  };
  check_all(cases, dtx);
}

TEST(RegionReparse, PlainText) {
  EXPECT_TRUE(reparse::is_plain_text("words, more words; and (brackets)!\n"));
  // Each character follows a letter and stands alone, so nothing else can cause the refusal. `;`
  // is missing from the list because it is plain text here, although a word may not take it in
  // place.
  for (const char* special :
       {"#", "$", "%", "&", ":", "@", "[", "\\", "]", "^", "_", "{", "}", "~"})
    EXPECT_FALSE(reparse::is_plain_text(std::string("a") + special)) << special;
}

} // namespace
} // namespace quorvel::parser

#include "parser/reparse/errors.hpp"
#include "parser/reparse/token.hpp"
#include "reparse/reparse_support.hpp"

// The token reparse and the relex of verbatim material.
namespace quorvel::parser {
namespace {

using testing::insert_after;
using testing::insert_at_end;
using testing::reparse_strategy;
using testing::ReparseStrategy;
using testing::replace;

constexpr auto Token = ReparseStrategy::TokenLevel;
constexpr auto Relex = ReparseStrategy::RelexLevel;
constexpr auto Math = ReparseStrategy::MathLevel;
constexpr auto Region = ReparseStrategy::RegionLevel;

struct Case {
  const char* name;
  const char* text;
  Edit (*edit)(std::string_view);
  std::optional<ReparseStrategy> expected;
};

const Case kCases[] = {
    {"a letter inside a word", "Some words here.\n",
     [](std::string_view t) { return insert_after(t, "wor", "o"); }, Token},
    {"deleting a letter", "Some words here.\n",
     [](std::string_view t) { return replace(t, "o", ""); }, Token},
    {"a space widening white space", "Some  words.\n",
     [](std::string_view t) { return insert_after(t, "Some", " "); }, Token},
    {"a comment's text", "Text % a comment\nmore\n",
     [](std::string_view t) { return insert_after(t, "a comm", "XY"); }, Token},
    {"a word in an argument", "\\emph{word} rest\n",
     [](std::string_view t) { return insert_after(t, "wo", "r"); }, Token},
    // `;` ends statements in TikZ-like bodies: never in place, here in its paragraph.
    {"a semicolon into a word", "\\begin{document}\nSome words here.\n\\end{document}\n",
     [](std::string_view t) { return insert_after(t, "words", ";"); }, Region},
    // The letter would extend the control word.
    {"a letter after a control word", "\\foo bar\n",
     [](std::string_view t) { return insert_after(t, "\\foo", "x"); }, std::nullopt},
    {"a word in math", "$ab + c$\n", [](std::string_view t) { return insert_after(t, "a", "x"); },
     Token},
    // A script's operand stays one character: the token reparse declines, the math reparse
    // takes it.
    {"a subscript operand", "$x_a$\n",
     [](std::string_view t) { return insert_after(t, "_a", "b"); }, Math},
    {"the name of an environment", "\\begin{itemize}\n\\item a\n\\end{itemize}\n",
     [](std::string_view t) { return insert_after(t, "item", "s"); }, std::nullopt},
    {"a word on the line of a definition", "\\def\\x{abc}\n",
     [](std::string_view t) { return insert_after(t, "ab", "z"); }, std::nullopt},
    {"a closed verbatim body", "\\begin{verbatim}\nabc {\n\\end{verbatim}\n",
     [](std::string_view t) { return insert_after(t, "ab", "}x"); }, Relex},
    {"a closed verbatim body, a line break", "\\begin{verbatim}\nabc\n\\end{verbatim}\n",
     [](std::string_view t) { return insert_after(t, "ab", "\n\n"); }, Relex},
    {"an unclosed verbatim body", "\\begin{verbatim}\nabc\n",
     [](std::string_view t) { return insert_after(t, "ab", "x"); }, std::nullopt},
    {"ending a verbatim body early", "\\begin{verbatim}\nabc\n\\end{verbatim}\n",
     [](std::string_view t) { return insert_after(t, "ab", "\\end{verbatim}"); }, std::nullopt},
    {"an inline verbatim", "See \\verb|a b| here.\n",
     [](std::string_view t) { return insert_after(t, "|a", "%"); }, Relex},
    // Inline code in braces: the command is relexed as a whole.
    {"a comment sign in inline code", "See \\pyc{a b} here.\n",
     [](std::string_view t) { return insert_after(t, "{a", "%"); }, Relex},
    {"closing inline code early", "See \\pyc[s]{a b} here.\n",
     [](std::string_view t) { return insert_after(t, "{a", "}"); }, std::nullopt},
    // A brace group that no `}` closed is read as an ordinary one; a brace deleted from or typed
    // into a comment inside it may close it, and then all of it is verbatim.
    {"a brace deleted from a comment in an open verbatim group", "See \\pyc{a\n% {b\n} c.\n",
     [](std::string_view t) { return replace(t, "% {", "% "); }, std::nullopt},
    {"a brace typed into a comment in an open verbatim group", "See \\url{a\n% {b\n} c.\n",
     [](std::string_view t) { return insert_after(t, "% {", "}"); }, std::nullopt},
    {"a comment's text after an open verbatim group", "See \\url{a\n% {b\n} c.\n",
     [](std::string_view t) { return insert_after(t, "% {", "x"); }, Token},
    {"closing an inline verbatim early", "See \\verb|a b| here.\n",
     [](std::string_view t) { return insert_after(t, "|a", "|"); }, std::nullopt},
    // A `|` typed later on a line whose `\verb|` found no closer makes it one.
    {"closing a verbatim opened earlier on the line", "See \\verb|ab cd here.\n",
     [](std::string_view t) { return insert_after(t, "cd", "|"); }, std::nullopt},
    {"a letter at the end of the text", "Some words",
     [](std::string_view t) { return insert_at_end(t, "s"); }, Token},
};

TEST(TokenReparse, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reparse_strategy(c.text, c.edit(c.text)), c.expected);
  }
}

TEST(TokenReparse, AnEditOverAParseErrorDeclines) {
  // `}` at the top level is an error over that token; the word after it is editable, the
  // error's own range is not.
  const std::string text = "a } b\n";
  ASSERT_FALSE(testing::parse_text(text).errors.empty());
  EXPECT_EQ(reparse_strategy(text, insert_after(text, "b", "c")), Token);
  EXPECT_EQ(reparse_strategy(text, Edit{"", 2, 3}), std::nullopt);
}

TEST(TokenReparse, ApplyWithinAToken) {
  EXPECT_EQ(reparse::apply_within("word", 10, Edit{"x", 12, 13}), "woxd");
  EXPECT_EQ(reparse::apply_within("word", 10, Edit{"x", 14, 14}), "wordx");
  EXPECT_EQ(reparse::apply_within("word", 10, Edit{"x", 9, 11}), std::nullopt);
  EXPECT_EQ(reparse::apply_within("\xC3\xA9t\xC3\xA9", 0, Edit{"", 1, 3}), std::nullopt);
}

TEST(TokenReparse, TextValidity) {
  using syntax::SyntaxKind;
  EXPECT_TRUE(reparse::text_still_valid(SyntaxKind::WORD, "ab", "abc", false));
  EXPECT_FALSE(reparse::text_still_valid(SyntaxKind::WORD, "ab", "ab;", false));
  EXPECT_FALSE(reparse::text_still_valid(SyntaxKind::WORD, "*", "*a", false));
  EXPECT_FALSE(reparse::text_still_valid(SyntaxKind::WORD, "a", "*", false));
  EXPECT_FALSE(reparse::text_still_valid(SyntaxKind::WORD, "ab", "abc", true));
  EXPECT_TRUE(reparse::text_still_valid(SyntaxKind::VERB, "|a|", "|ab|", false));
  EXPECT_FALSE(reparse::text_still_valid(SyntaxKind::VERB, "\\verb|a|", "|a|", false));
  EXPECT_FALSE(reparse::text_still_valid(SyntaxKind::VERBATIM_BODY, "x", "", false) &&
               reparse::text_still_valid(SyntaxKind::VERBATIM_BODY, "\\x", "", false));
  EXPECT_FALSE(reparse::text_still_valid(SyntaxKind::L_BRACE, "{", "{", false));
}

TEST(ShiftErrors, KeepsErrorsBeforeMovesThoseAfterAndDeclinesOverlaps) {
  const std::vector<ParseError> errors = {{"a", 0, 2}, {"b", 10, 12}};
  const Edit insert{"xyz", 5, 5};
  const auto shifted = reparse::shift_errors(errors, 5, 5, insert);
  ASSERT_TRUE(shifted);
  EXPECT_EQ((*shifted)[0], (ParseError{"a", 0, 2}));
  EXPECT_EQ((*shifted)[1], (ParseError{"b", 13, 15}));
  EXPECT_FALSE(reparse::shift_errors(errors, 1, 3, Edit{"", 1, 3})) << "overlap";
  // An empty error at the insertion point may move with the text in a full parse.
  const std::vector<ParseError> empty = {{"e", 5, 5}};
  EXPECT_FALSE(reparse::shift_errors(empty, 5, 5, insert));
  EXPECT_FALSE(reparse::shift_errors(errors, 5, 5, Edit{"", 5, 5000000000ull})) << "overflow";
}

TEST(MergeErrors, PutsTheFragmentsErrorsBetween) {
  const std::vector<ParseError> errors = {{"a", 0, 2}, {"b", 10, 12}};
  const std::vector<ParseError> fragment = {{"f", 1, 2}};
  const auto merged = reparse::merge_errors(errors, 4, 8, fragment, Edit{"xy", 5, 5});
  ASSERT_TRUE(merged);
  ASSERT_EQ(merged->size(), 3u);
  EXPECT_EQ((*merged)[1], (ParseError{"f", 5, 6}));
  EXPECT_EQ((*merged)[2], (ParseError{"b", 12, 14}));
  EXPECT_FALSE(reparse::merge_errors(errors, 1, 8, fragment, Edit{"", 5, 5})) << "overlap";
}

} // namespace
} // namespace quorvel::parser

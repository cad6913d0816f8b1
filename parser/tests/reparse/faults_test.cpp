#include "reparse/reparse_support.hpp"

#include <algorithm>

// Edits for which a reparse of a piece in isolation would not equal a full parse, because the
// text around the piece reads it differently: each must decline (or be answered correctly).
namespace quorvel::parser {
namespace {

using testing::insert_after;
using testing::insert_at_end;
using testing::insert_before;
using testing::ParseOptions;
using testing::reparse_strategy;
using testing::ReparseStrategy;
using testing::replace;

// The lexer's state before the edit: a fresh lexer does not know short-verbatim characters or
// `@` as a letter.
TEST(ReparseFaults, LexerStateBeforeTheEdit) {
  const std::string short_verb = "\\MakeShortVerb{\\|}\n\nSome text here.\n";
  EXPECT_EQ(reparse_strategy(short_verb, insert_after(short_verb, "Some te", "x|y|z")),
            std::nullopt);
  EXPECT_EQ(reparse_strategy(short_verb, replace(short_verb, "text here", "x|y|z w")),
            std::nullopt);
  const std::string at_letter = "\\makeatletter\n\\a b\n";
  EXPECT_EQ(reparse_strategy(at_letter, insert_after(at_letter, "\\a", "@")), std::nullopt);
  // After `\makeatother` the modes are fresh again.
  const std::string after = "\\makeatletter\n\\a@b\n\\makeatother\nSome text.\n";
  EXPECT_EQ(reparse_strategy(after, insert_after(after, "Some", "x")), ReparseStrategy::TokenLevel);
  // A documentation class makes `|` short verbatim for the rest of the text.
  const std::string doc_class = "\\documentclass{ltxdoc}\n\nSome text here.\n";
  EXPECT_EQ(reparse_strategy(doc_class, insert_after(doc_class, "Some", "|a|")), std::nullopt);
  // So does editing a class name into one, far from the rest of the text.
  const std::string class_name = "\\documentclass[a]\n\n{ltxdo}\n\nSome |x| text.\n";
  EXPECT_EQ(reparse_strategy(class_name, insert_after(class_name, "ltxdo", "c")), std::nullopt);
  // In a .dtx source a macrocode block lexes with `@` a letter.
  ParseOptions dtx;
  dtx.dtx = true;
  const std::string code = "% Text.\n%    \\begin{macrocode}\n\\a b\n%    \\end{macrocode}\n";
  EXPECT_EQ(reparse_strategy(code, insert_after(code, "\\a", "@"), dtx), std::nullopt);
}

// The context a control word before the edit sets: `\left` cuts the word after it to one
// character, also across white space.
TEST(ReparseFaults, LexerContextBeforeTheEdit) {
  const std::string text = "$\\left (\\right)$\n";
  EXPECT_EQ(reparse_strategy(text, insert_after(text, "(", "a")), std::nullopt);
}

// A command at the end of a line may read a brace group on the next line verbatim: a brace
// typed there, even inside what reads as a comment, can give it its argument.
TEST(ReparseFaults, VerbatimArgumentOnTheNextLine) {
  for (const std::string text : {"See \\path\n{a%b and more.\n", "See \\url\n{a%b and more.\n",
                                 "See \\path\n\n{a%b and more.\n"}) {
    // An answer is checked against a full parse.
    reparse_strategy(text, insert_after(text, "%b", "}"));
    reparse_strategy(text, insert_after(text, "more", "}"));
  }
}

// Look-aheads from before the piece: a `$` typed inside `\[...\]` can close an earlier lone `$`,
// and a bracket can give an earlier command an optional argument.
TEST(ReparseFaults, LookAheadsFromBeforeThePiece) {
  const std::string dollar = "A lone $ sign \\[ x \\] here.\n";
  EXPECT_EQ(reparse_strategy(dollar, insert_after(dollar, "\\[ x", "$")), std::nullopt);
  const std::string bracket = "\\foo[a \\(b{c}\\)\n";
  EXPECT_EQ(reparse_strategy(bracket, insert_before(bracket, "{c}", "]")), std::nullopt);
  // Deleting what stands between a `]` and a `{` has the same effect: the formula alone may not
  // be reparsed (the paragraph around it may).
  const std::string adjacent = "\\foo[a \\(b]x{c}\\)\n";
  EXPECT_NE(reparse_strategy(adjacent, replace(adjacent, "x", "")), ReparseStrategy::MathLevel);
  // Braces typed around a `]` inside the formula hide it from the earlier `[`.
  const std::string hidden = "\\foo[a \\(b ] c\\){d}\n";
  EXPECT_NE(reparse_strategy(hidden, replace(hidden, "b ] c", "b {]} c")),
            ReparseStrategy::MathLevel);
}

// A backslash that ends a line reads the next line: before an empty line its line break is a
// NEWLINE of its own. An edit that empties or fills the line after it, or that makes a line end
// in a backslash before an empty line, changes that token outside the edited line.
TEST(ReparseFaults, BackslashBeforeAnEmptyLine) {
  const std::string filled = "First words \\\nx\n\nMore text here.\n";
  reparse_strategy(filled, replace(filled, "x\n", "\n"));
  reparse_strategy(filled, replace(filled, "\nx", "\n "));
  const std::string empty = "First words \\\n\n\nMore text here.\n";
  reparse_strategy(empty, insert_after(empty, "words \\\n", "x"));
  reparse_strategy(empty, insert_after(empty, "words \\\n", "%"));
  const std::string blanks = "First words \\\n  \n\nMore text here.\n";
  reparse_strategy(blanks, insert_after(blanks, "words \\\n ", "x"));
  const std::string word = "First words \\x\n\nMore text here.\n";
  reparse_strategy(word, replace(word, "\\x", "\\"));
  const std::string plain = "First words\n\nMore text here.\n";
  reparse_strategy(plain, insert_after(plain, "words", " \\"));
  const std::string crlf = "First words \\\r\nx\r\n\r\nMore text.\r\n";
  reparse_strategy(crlf, replace(crlf, "x", ""));
  ParseOptions dtx;
  dtx.dtx = true;
  const std::string margin = "% First words \\\n%x\n%\n% More text.\n";
  reparse_strategy(margin, replace(margin, "%x", "%"), dtx);
  // An edit further down still takes the quick way.
  const std::string far = "First words \\\nsecond line\n\nMore text here.\n";
  EXPECT_EQ(reparse_strategy(far, replace(far, "text", "test")), ReparseStrategy::TokenLevel);
}

// Statement bodies wrap the words up to one with `;`: a piece parsed on its own is not in one.
TEST(ReparseFaults, SemicolonInAStatementBody) {
  ParseOptions options;
  semantic::EnvironmentSignature statement;
  statement.statement_body = true;
  options.declarations.environments.emplace(tree::CompactString("stmt"), statement);
  const std::string text = "\\begin{stmt}\n\\draw a -- b x y\n\\end{stmt}\n";
  EXPECT_EQ(reparse_strategy(text, replace(text, "b x", "b;"), options), std::nullopt);
  // Words without `;` stay words.
  EXPECT_EQ(reparse_strategy(text, replace(text, "b x", "b z w"), options),
            ReparseStrategy::RegionLevel);
}

// An empty error at the insertion point: a full parse moves it with the text after it.
TEST(ReparseFaults, EmptyErrorAtTheInsertionPoint) {
  const std::string text = "\\begin{equation} x^ %c";
  const ParseOutput parsed = testing::parse_text(text);
  ASSERT_TRUE(std::any_of(parsed.errors.begin(), parsed.errors.end(), [&](const ParseError& e) {
    return e.start == text.size() && e.end == text.size();
  }));
  EXPECT_EQ(reparse_strategy(text, insert_at_end(text, "d")), std::nullopt);
}

// The arguments of `\begin{...}` are read from what follows it: the words of the first
// paragraph of a body may turn into a star or let a group reach it.
TEST(ReparseFaults, TheStartOfAnEnvironmentBody) {
  const std::string star = "\\begin{quote}* ab{c}\n\\end{quote}\n";
  EXPECT_EQ(reparse_strategy(star, replace(star, " ab", "")), std::nullopt);
  const std::string group = "\\begin{quote} ab {c}\n\\end{quote}\n";
  EXPECT_EQ(reparse_strategy(group, replace(group, "ab ", "")), std::nullopt);
}

// A whole-line comment after a blank line joins the command that starts the next paragraph:
// the paragraph may not be reparsed without the comment.
TEST(ReparseFaults, CommentsBeforeAParagraph) {
  const std::string text = "\\begin{document}\nText.\n\n% about x\nfoo \\x{a}\n\\end{document}\n";
  const std::optional<ReparseStrategy> deleted = reparse_strategy(text, replace(text, "foo ", ""));
  EXPECT_TRUE(!deleted || *deleted == ReparseStrategy::RegionLevel);
  EXPECT_EQ(reparse_strategy(text, insert_after(text, "foo", "d")), ReparseStrategy::TokenLevel);
}

// An environment's name decides which `\end` closes it, well beyond the paragraph.
TEST(ReparseFaults, EnvironmentNames) {
  const std::string text = "\\begin{a}\nx \\begin{b} y \\end{b} z\n\\end{a}\n";
  EXPECT_EQ(reparse_strategy(text, replace(text, "{b}", "{}")), std::nullopt);
  EXPECT_EQ(reparse_strategy(text, insert_after(text, "begin{b", "c")), std::nullopt);
}

// The parameter-text scan after `\def\x` counts tokens: words typed after it may move the `{`
// it finds out of its reach.
TEST(ReparseFaults, DefinitionParameterTexts) {
  std::string text = "\\def\\x";
  for (int i = 0; i < 120; ++i)
    text += " w";
  text += "{b}\n";
  EXPECT_EQ(reparse_strategy(text, insert_after(text, "\\def\\x w", " v")), std::nullopt);
}

// A full parse lists an unclosed environment's error after the errors found inside it: new
// errors inside it cannot simply go between the old ones by offset.
TEST(ReparseFaults, ErrorsInsideAnUnclosedEnvironment) {
  const std::string text = "\\begin{a}\nx \\[ y\nz \\] w\n";
  EXPECT_EQ(reparse_strategy(text, insert_after(text, "y", "\n\n")), std::nullopt);
  // Closed, the environment reports nothing after its body.
  const std::string closed = "\\begin{a}\nx \\[ y\nz \\] w\n\\end{a}\n";
  EXPECT_EQ(reparse_strategy(closed, insert_after(closed, "y", "\n\n")),
            ReparseStrategy::RegionLevel);
}

} // namespace
} // namespace quorvel::parser

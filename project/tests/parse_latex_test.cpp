/*
 * Checks when a LaTeX text is parsed a second time and which declarations that parse uses. One
 * entry point takes configured declarations and returns the output together with the declarations
 * in force; the checked one takes only the text and the flags. The tests judge a reading by its
 * tree, counting environments or comment tokens, since a verbatim body or a shorthand delimiter
 * shows up there.
 */
#include "declarations/from_config.hpp"
#include "incremental/parse_latex.hpp"
#include "syntax/latex/kind.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::incremental {
namespace {

using syntax::SyntaxKind;

// Counts nodes only; comments are tokens, which the next helper counts.
std::size_t count_kind(const tree::SyntaxNode& root, SyntaxKind kind) {
  std::size_t count = 0;
  for (const tree::SyntaxNode& node : root.descendants()) {
    if (node.raw_kind() == syntax::to_raw(kind)) ++count;
  }
  return count;
}

// Follows the chain of tokens from the first one to the last. A tree without tokens has no first
// one and counts zero.
std::size_t count_tokens(const tree::SyntaxNode& root, SyntaxKind kind) {
  std::size_t count = 0;
  for (auto token = root.first_token(); token; token = token->next_token()) {
    if (token->raw_kind() == syntax::to_raw(kind)) ++count;
  }
  return count;
}

// `\beq ... \eeq` opens and closes `equation` once the configuration declares the shorthand.
declarations::ResolvedDeclarations equation_shorthand() {
  declarations::EnvironmentTable environments;
  environments[tree::CompactString("equation")] =
      declarations::EnvironmentDecl{{tree::CompactString("beq")}, {tree::CompactString("eeq")}, {}};
  auto resolved = declarations::from_config({}, environments);
  // An ASSERT would return without a value, which this function cannot do, so a failure is
  // recorded and empty declarations are returned in its place.
  EXPECT_TRUE(resolved.has_value());
  return resolved ? *resolved : declarations::ResolvedDeclarations{};
}

// Only what changes how the text is read earns a second parse: a verbatim environment or
// command, or a delimiter command that stands for a math environment. Ordinary definitions,
// and declarations the configuration already makes, do not.
TEST(ParseLatex, ParsesTwiceExactlyWhenTheDocumentChangesTheSets) {
  const std::string beq = "\\newcommand{\\beq}{\\begin{equation}}\n"
                          "\\newcommand{\\eeq}{\\end{equation}}\n";
  // Each row gives the text, whether the `equation` shorthand is configured, and whether a second
  // parse is expected. The last row repeats an earlier text with the configuration switched on, so
  // that only the configuration can account for the different answer.
  const struct {
    std::string text;
    bool configured;
    bool second_parse;
  } cases[] = {
      {"Hello \\emph{world}.\n", false, false},
      {"\\newcommand{\\foo}[1]{#1}\\foo{x}\n\\newenvironment{mybox}{[}{]}\\begin{mybox}x\\end{"
       "mybox}\n",
       false, false},
      {"\\newenvironment{code}{\\verbatim}{\\endverbatim}\n\\begin{code}%x\n\\end{code}\n", false,
       true},
      {"\\newcommand{\\myverb}[1]{\\begingroup\\@sanitize\\endgroup}\n\\myverb{a%b}\n", false,
       true},
      {beq + "\\beq x = 1 \\eeq\n", false, true},
      // Defined but never used: the delimiters change nothing.
      {beq, false, false},
      // The configuration already says what the document says.
      {beq + "\\beq x = 1 \\eeq\n", true, false},
  };
  for (const auto& c : cases) {
    const declarations::ResolvedDeclarations configured =
        c.configured ? equation_shorthand() : declarations::ResolvedDeclarations{};
    const ParsedLatex parsed = parse_latex(c.text, parser::ParseFlags{}, configured);
    EXPECT_EQ(parsed.second_parse, c.second_parse) << c.text;
    EXPECT_TRUE(parsed.output.errors.empty()) << c.text;
    // The tree must give back the text character for character, whichever parse produced it.
    EXPECT_EQ(parsed.output.syntax().text(), c.text);
  }
}

TEST(ParseLatex, TheResultIsReadWithTheDocumentsOwnDeclarations) {
  // Read as ordinary text, `%x \end{itemize}` would be a comment up to the end of its line. Read
  // as the body of a verbatim `code` it is plain content, so a count of zero comments shows that
  // the definition was in force when the returned tree was built.
  const std::string text = "\\newenvironment{code}{\\verbatim}{\\endverbatim}\n"
                           "\\begin{code}%x \\end{itemize}\n\\end{code}\n";
  const ParsedLatex parsed = parse_latex(text, parser::ParseFlags{}, {});
  EXPECT_TRUE(parsed.output.errors.empty());
  EXPECT_EQ(count_tokens(parsed.output.syntax(), SyntaxKind::COMMENT), 0u);
  EXPECT_EQ(parsed.declarations.verbatim_environments.count(tree::CompactString("code")), 1u);

  // Without configuration the same holds; only the configured sets are missing.
  const parser::ParseOutput checked = parse_latex_checked(text, parser::ParseFlags{});
  EXPECT_TRUE(checked.errors.empty());
  EXPECT_EQ(count_tokens(checked.syntax(), SyntaxKind::COMMENT), 0u);
}

TEST(ParseLatex, ConfiguredDeclarationsSteerTheParseButNotTheCheckedOne) {
  const std::string_view text = "\\beq x \\eeq\n";
  // The text defines neither `\beq` nor `\eeq`, so the one environment found here can only come
  // from the configuration.
  const ParsedLatex configured = parse_latex(text, parser::ParseFlags{}, equation_shorthand());
  EXPECT_EQ(count_kind(configured.output.syntax(), SyntaxKind::ENVIRONMENT), 1u);
  EXPECT_EQ(configured.declarations.begin_delimiter_environment("beq"), "equation");
  // The same text without the configuration leaves two ordinary commands and no environment.
  EXPECT_EQ(
      count_kind(parse_latex_checked(text, parser::ParseFlags{}).syntax(), SyntaxKind::ENVIRONMENT),
      0u);
}

TEST(ParseLatex, TheFlagsChooseHowTheTextIsRead) {
  // The first token shows where the command name ends: after `bar` when `@` is a letter, before
  // `@` when it is not.
  EXPECT_EQ(parse_latex_checked("\\foo@bar", {.at_letter = true}).syntax().first_token()->text(),
            "\\foo@bar");
  EXPECT_EQ(parse_latex_checked("\\foo@bar", {}).syntax().first_token()->text(), "\\foo");
  // With this flag a `%` at the start of a line is a margin token.
  const tree::SyntaxNode dtx = parse_latex_checked("% text\n", {.dtx = true}).syntax();
  EXPECT_EQ(dtx.first_token()->raw_kind(), syntax::to_raw(SyntaxKind::DOC_MARGIN));
}

} // namespace
} // namespace quorvel::incremental

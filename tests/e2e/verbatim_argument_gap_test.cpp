// The lexer reads the blanks and line breaks between a verbatim command and a brace group on a
// later line (`\path` NL `{a%b}`, `\url` NL `{...}` as generated bibliographies write them) as
// one blank token. That gap is a space between the command and its argument: the flows join it
// or, where the author's line breaks stay, keep its line break followed by the indentation of
// the lines around it. It used to be copied as written, so that the argument started at column 0
// inside an indented list and reflow put the command and its argument on lines of their own.
// `\url`'s gap is always joined: the lexer finds its argument on the next line only where the
// brace starts that line.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct GapLayout {
  const char* wrap;
  std::string paragraph; // the paragraph at width 80
  std::string item;      // the list's first item at width 80
};

TEST(VerbatimArgumentGap, ALineBreakBeforeTheArgumentIsASpace) {
  const std::string text = "\\documentclass{article}\n\\begin{document}\n"
                           "See \\path\n{a%b} here   and \\href\n{x%y}{z}.\n"
                           "\\begin{itemize}\n"
                           "\\item See \\path\n{a%b} and \\url\n{https://e.org/%20x} now.\n"
                           "\\item Empty \\path\n\n{c%d} line.\n"
                           "\\end{itemize}\n\\end{document}\n";
  const std::string joined = "See \\path {a%b} here and \\href {x%y}{z}.\n";
  const std::string joined_item = "  \\item See \\path {a%b} and \\url {https://e.org/%20x} now.\n";
  // Where the author's line breaks stay, the line break stays, indented as the list's lines.
  const std::string kept = "See \\path\n{a%b} here and \\href\n{x%y}{z}.\n";
  const std::string kept_item =
      "  \\item See \\path\n        {a%b} and \\url {https://e.org/%20x} now.\n";
  const GapLayout modes[] = {
      {"reflow", joined, joined_item},   {"stable", joined, joined_item},
      {"sentence", joined, joined_item}, {"semantic", kept, kept_item},
      {"preserve", kept, kept_item},
  };
  Sandbox tree;
  for (const GapLayout& mode : modes) {
    const std::string out = format_twice(tree, "a.tex", mode.wrap, "80", text);
    EXPECT_NE(out.find(mode.paragraph), std::string::npos) << mode.wrap << ": " << out;
    EXPECT_NE(out.find(mode.item), std::string::npos) << mode.wrap << ": " << out;
    // An empty line there stays one: TeX ends the paragraph before the argument.
    EXPECT_NE(out.find("  \\item Empty \\path\n\n        {c%d} line.\n"), std::string::npos)
        << mode.wrap << ": " << out;
    EXPECT_EQ(unindented_list_line(out), "") << mode.wrap << ": " << out;
  }
  // Narrow lines: the arguments keep their text and the list its indentation; `\url` stays
  // with its argument.
  for (const char* wrap : kEveryWrap) {
    const std::string out = format_twice(tree, "a.tex", wrap, "30", text);
    EXPECT_EQ(unindented_list_line(out), "") << wrap << ": " << out;
    EXPECT_NE(out.find("\\url {https://e.org/%20x}"), std::string::npos) << wrap << ": " << out;
    EXPECT_NE(out.find("{x%y}{z}."), std::string::npos) << wrap << ": " << out;
  }
}

// Before an argument that only braces delimit, the space may break like any other; before one
// that any character may delimit, which the lexer looks for on the command's line, it never
// does.
TEST(VerbatimArgumentGap, OnlyABraceDelimitedArgumentMayStartTheNextLine) {
  const std::string text = "\\NewDocumentCommand\\code{v}{#1}\n"
                           "Some words here and there \\code {a%b} and more words \\path {c%d} "
                           "and \\url {e%f} end.\n";
  Sandbox tree;
  const std::string out = format_twice(tree, "a.tex", "reflow", "20", text);
  EXPECT_NE(out.find("\\path\n{c%d}"), std::string::npos) << out;
  EXPECT_NE(out.find("\\code {a%b}"), std::string::npos) << out;
  EXPECT_NE(out.find("\\url {e%f}"), std::string::npos) << out;
}

} // namespace
} // namespace quorvel::testing

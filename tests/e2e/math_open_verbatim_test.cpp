// A formula that holds a command whose verbatim argument any character may delimit (as with
// `\verb`), written without that argument, keeps its text. The lexer found no closing delimiter
// on the command's line; a line break that the math layout took away could give the command one
// (`$\verb\x` NL `\` NL `$` became `$\verb\x \` NL `$`, which the next run reads as `\verb` with
// `\` as its delimiter), and one it added after `\\` moved the rest of the line onto the next,
// where the next run joined it to what closes the formula.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct MathCase {
  std::string text;
  std::string kept; // in the output of every wrap mode and width
};

TEST(MathOpenVerbatim, TheLineBreakAfterAVerbatimCommandWithoutItsArgumentStays) {
  const MathCase cases[] = {
      // The text the fuzzer found.
      {"$\\verb\\x\n\\\n$\n", "$\\verb\\x\n\\\n$\n"},
      {"$a \\verb+x\n+ b$\n", "x\n+ b$\n"},
      {"\\[a \\verb+x\n+ b\\]\n", "\\[a \\verb+x\n+ b\\]\n"},
      // The command in a group: the next line would close it, and the group's brace would be
      // read as verbatim text.
      {"$a {\\verb+x}\n+ b$\n", "x}\n+ b$\n"},
      // The line ends the math: what closes it stays on the next line, where it was written.
      {"<$\\verb\\x\n$\\\n$\n", "<$\\verb\\x\n$\\\n$\n"},
      {"$\\verb\\x\n$ \\foo\n", "$\\verb\\x\n$ \\foo\n"},
      {"\\(\\verb\\x\n\\) a\n", "\\(\\verb\\x\n\\) a\n"},
      {"$a{\\verb\\x\n}\\b$ a\n", "$a{\\verb\\x\n}\\b$ a\n"},
      {"$\\left(\\verb\\x\n\\right)$\n", "\\verb\\x\n"},
      // After `\def`, which gives `\verb` a definition of the document's own: the lexer still
      // reads it as verbatim (the text a fuzzer found).
      {"$\\def\\verb+\n{}$\n", "$\\def\\verb+\n{}$\n"},
      // A line break the layout would add after `\\` (the text a fuzzer found).
      {"<$\\verb;\\\\ifnumx\n$\\\n$\n", "<$\\verb;\\\\ifnumx\n$\\\n$\n"},
      // A line without such a command is joined as before.
      {"$a = b\n+ c$\n", "$a = b + c$\n"},
  };
  Sandbox tree;
  for (const MathCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        const std::string once = format_twice(tree, "a.tex", wrap, width, c.text);
        EXPECT_NE(once.find(c.kept), std::string::npos)
            << wrap << " " << width << ": " << c.text << " gave " << once;
      }
    }
  }
}

} // namespace
} // namespace quorvel::testing

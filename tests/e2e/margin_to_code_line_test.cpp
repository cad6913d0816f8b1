// In a documented source, a command that starts on a documentation line (after its margin) and
// goes on onto a line without one reaches into code, which docstrip copies to the generated
// file. Its text stays as written in every wrap mode: a layout that refilled it would move words
// between the documentation and the code.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(MarginToCodeLine, ACommandThatReachesACodeLineKeepsItsText) {
  const std::string texts[] = {
      "x\n% \\emph{a\nl}\n",
      "x\n%\\section{~\nl}\n",
      // The text the fuzzer found, shortened: a backslash that ends the line before.
      "\\\n%\\section{~\nl}\n",
      // On a guarded line: the argument's braces would go on lines of their own, and the next
      // run would join them again.
      "a\n%<>!\\emph{x\nl}\n",
      "\\\n%<>!\\section{~\nl}\n",
  };
  Sandbox tree;
  for (const std::string& text : texts) {
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, "a.dtx", wrap, "30", text);
      EXPECT_EQ(once, text) << wrap;
    }
  }
}

// So does a group that no command takes as its argument: laid out, its body would go on lines of
// its own, moving its first words from the documentation line onto code lines.
TEST(MarginToCodeLine, AGroupThatReachesACodeLineKeepsItsText) {
  const std::string texts[] = {
      "x\n%\\cs_new:Npn \\foo:n { \\a\nb \\c }\n",
      "%\\foo { \\a\nb } x\n",
      // The text the fuzzer found, shortened.
      "x\n%\\cs_new:Npn \\foo:n #1 { \\tl_sb\n:Nn \\l_tmpa_tl {#1} }\n",
      // The line ends with a backslash that holds its line break (laid out, the group had an
      // empty line after it: a paragraph end in the code). The text a fuzzer found, shortened.
      "x\n%{\\\n }{\n}\n",
      "x\n% a {\\\n b }\n",
  };
  Sandbox tree;
  for (const std::string& text : texts) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        EXPECT_EQ(format_twice(tree, "a.dtx", wrap, width, text), text) << wrap << " " << width;
      }
    }
  }
}

} // namespace
} // namespace quorvel::testing

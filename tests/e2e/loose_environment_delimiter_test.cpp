// A `\begin` or `\end` whose braces hold a brace or a control sequence before the end of their
// first line is no environment delimiter: the parser takes it for a command. A line break put
// before that brace or control sequence would make the braces an environment name, so the
// command keeps its text in every wrap mode, also after the comment lines that document it.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(LooseEnvironmentDelimiter, KeepsItsTextAfterADocumentingComment) {
  const std::string texts[] = {
      "%c\n\\begin{aaaa bbbb cccc dddd eeee {x}}\n",
      "%c\n\\begin{aaaa bbbb cccc dddd eeee \\x}\n",
      // The text the fuzzer found, shortened.
      "%c\n\\begin{" + std::string(85, 'x') + " {\na}b}\n",
  };
  Sandbox tree;
  for (const std::string& text : texts) {
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, "a.tex", wrap, "20", text);
      EXPECT_EQ(once, text) << wrap;
    }
  }
}

} // namespace
} // namespace quorvel::testing

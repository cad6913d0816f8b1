// A `\begin` or `\end` whose braces hold a brace or a control sequence before the end of their
// first line is no environment delimiter: the parser takes it for a command. A line break put
// before that brace or control sequence would make the braces an environment name, so the
// command keeps its text in every wrap mode, also after the comment lines that document it.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

std::string format_loose(const Sandbox& tree, const char* wrap, const std::string& text) {
  RunOptions run = tree.in();
  run.stdin_is_null = false;
  run.stdin_text = text;
  const RunResult r = run_quorvel(
      {"format", "--wrap", wrap, "--line-width", "20", "--stdin-filepath", "a.tex", "-"}, run);
  EXPECT_EQ(r.status, 0) << wrap << ": " << text << "\n" << r.err;
  EXPECT_EQ(r.err, "") << wrap << ": " << text;
  return r.out;
}

TEST(LooseEnvironmentDelimiter, KeepsItsTextAfterADocumentingComment) {
  const std::string texts[] = {
      "%c\n\\begin{aaaa bbbb cccc dddd eeee {x}}\n",
      "%c\n\\begin{aaaa bbbb cccc dddd eeee \\x}\n",
      // The text the fuzzer found, shortened.
      "%c\n\\begin{" + std::string(85, 'x') + " {\na}b}\n",
  };
  Sandbox tree;
  for (const std::string& text : texts) {
    for (const char* wrap : {"reflow", "stable", "sentence", "semantic", "preserve"}) {
      const std::string once = format_loose(tree, wrap, text);
      EXPECT_EQ(once, text) << wrap;
      EXPECT_EQ(format_loose(tree, wrap, once), once) << wrap;
    }
  }
}

} // namespace
} // namespace quorvel::testing

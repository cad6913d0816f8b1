// The cells of an alignment are trimmed of the blanks around them, and only of those: other
// white space characters (a no-break space, an ideographic space, a vertical tab) are text that
// TeX reads, and every wrap mode keeps them where they stand.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

// The text without the blanks and line breaks a layout may add, move or take away.
std::string cell_ink(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

TEST(AlignmentWhiteSpace, OtherWhiteSpaceAtTheEdgeOfACellIsKept) {
  const std::string nbsp = "\xc2\xa0";
  const std::string ideographic = "\xe3\x80\x80";
  const std::string texts[] = {
      "\\begin{tabular}{ll}\na & b" + nbsp + "\\\\\nc" + ideographic + " & d\n\\end{tabular}\n",
      "\\begin{tabular}{l}\na & d \v\n\\end{tabular}\n",
      "\\begin{tabular}{l}\n" + nbsp + "a & b\n\\end{tabular}\n",
      "\\begin{align}\na &= b" + nbsp + "\\\\\n" + nbsp + "c &= d\n\\end{align}\n",
      // The text the fuzzer found: a vertical tab at the start of the line that ends the rows.
      "\\begin{center}\n\\el&e\nx\n\v\\end{center}\n{a b}%\n",
  };
  Sandbox tree;
  for (const std::string& text : texts) {
    for (const char* wrap : kEveryWrap) {
      const std::string once = format_twice(tree, "a.tex", wrap, "30", text);
      EXPECT_EQ(cell_ink(once), cell_ink(text)) << wrap << ": " << text << "\n" << once;
    }
  }
}

} // namespace
} // namespace quorvel::testing

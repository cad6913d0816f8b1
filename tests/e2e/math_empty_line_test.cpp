// An empty line inside a formula (within a group, where the formula does not end at it) is a
// paragraph break, which TeX refuses in math. The math layouts would read it as one line break or
// none and take it away; the formula keeps its text instead, and a second run changes nothing.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(MathEmptyLine, AFormulaWithAnEmptyLineKeepsItsText) {
  const std::string texts[] = {
      "$\\frac{a\n\nb}{c}$\n",
      "\\[ {a\n\nb} \\]\n",
      "$x^{a \\\n\nb}$\n",
      // The text the fuzzer found, shortened: the empty line starts the group.
      "${\n\n$}$\n",
      "${\r\r$}$\n",
  };
  Sandbox tree;
  for (const std::string& text : texts) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        const std::string once = format_twice(tree, "a.tex", wrap, width, text);
        EXPECT_EQ(once, text) << wrap << " " << width << ": " << text;
      }
    }
  }
}

} // namespace
} // namespace quorvel::testing

// In a documented source, a formula that goes on from a documentation line onto a code line (one
// without a margin) keeps its text: laid out, its line break became a space that joined the code
// line to the documentation line, and a formula on the code line, copied as written there, was
// laid out as documentation on the next run. A lone carriage return is written as a line feed.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(DocFormulaToCodeLine, TheFormulaKeepsItsTextInEveryWrapMode) {
  struct FormulaCase {
    std::string text;
    std::string kept; // in the output of every wrap mode and width
  };
  const FormulaCase cases[] = {
      // The text the fuzzer found, made small: three formulas written back to back over lines.
      {"$\r%$$\n$$\n$\n", "$\n%$$\n$$\n$\n"},
      {"$\r%$$\n$$\t$\n", "$\n%$$\n$$\t$\n"},
      {"% a $b\nc$ d\n", "% a $b\nc$ d\n"},
      {"% a $$b\nc$$ d\n", "% a $$b\nc$$ d\n"},
      // A guarded line is no documentation line either.
      {"% a $b\n%<x>c$ d\n", "$b\n%<x>c$ d\n"},
  };
  Sandbox tree;
  for (const FormulaCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "43", "80"}) {
        const std::string once = format_twice(tree, "a.dtx", wrap, width, c.text);
        EXPECT_NE(once.find(c.kept), std::string::npos)
            << wrap << " " << width << ": " << c.text << "\n"
            << once;
      }
    }
  }
}

} // namespace
} // namespace quorvel::testing

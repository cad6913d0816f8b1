// Commands that stand between the rows of a table or an alignment (longtable's `\endhead`,
// amsmath's `\intertext`) keep a line of their own, as rules do, instead of being set as a cell
// of the next row, where they widened its first column.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(BetweenRows, HeadEndsAndInterTextStandOnTheirOwnLines) {
  const std::string text = "\\begin{longtable}{ll}\n"
                           "  Head & Head2 \\\\\n"
                           "  \\midrule\n"
                           "  \\endhead\n"
                           "  a & b \\\\\n"
                           "\\end{longtable}\n"
                           "\\begin{align}\n"
                           "  a &= b \\\\\n"
                           "  \\intertext{and also}\n"
                           "  d &= e\n"
                           "\\end{align}\n";
  const std::string formatted = "\\begin{longtable}{ll}\n"
                                "  Head & Head2 \\\\\n"
                                "  \\midrule\n"
                                "  \\endhead\n"
                                "  a    & b     \\\\\n"
                                "\\end{longtable}\n"
                                "\\begin{align}\n"
                                "  a & = b \\\\\n"
                                "  \\intertext{and also}\n"
                                "  d & = e\n"
                                "\\end{align}\n";
  Sandbox tree;
  for (const char* wrap : kEveryWrap)
    EXPECT_EQ(format_twice(tree, "a.tex", wrap, "80", text), formatted) << wrap;
}

} // namespace
} // namespace quorvel::testing

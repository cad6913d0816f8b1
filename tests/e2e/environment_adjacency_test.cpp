// What is written right after an environment's `\end`, with no white space between, stays on the
// `\end` line: a line break there is a space in TeX, which would set two half-width minipages
// apart onto two lines, or put a space before the comma after a tabular or a picture.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

TEST(EnvironmentAdjacency, NothingIsPutBetweenAnEndAndWhatFollowsIt) {
  const std::string text =
      "\\begin{figure}\n"
      "\\begin{minipage}{0.5\\textwidth}A\\end{minipage}\\begin{minipage}{0.5\\textwidth}B"
      "\\end{minipage}\n"
      "\\end{figure}\n"
      "A box \\begin{tabular}{@{}c@{}}x\\\\y\\end{tabular}, then text.\n"
      "See \\begin{tikzpicture}\\draw (0,0) -- (1,1);\\end{tikzpicture}, thin and more.\n";
  Sandbox tree;
  for (const char* wrap : kEveryWrap) {
    for (const char* width : {"30", "80"}) {
      const std::string out = format_twice(tree, "a.tex", wrap, width, text);
      for (const char* kept :
           {"\\end{minipage}\\begin{minipage}", "\\end{tabular},", "\\end{tikzpicture},"})
        EXPECT_NE(out.find(kept), std::string::npos) << wrap << " " << width << ": " << out;
    }
  }
}

} // namespace
} // namespace quorvel::testing

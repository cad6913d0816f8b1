// The display-math and list layout options through the command line: `--math-wrap` and
// `--item-indent` each change the layout as their value says, and the output is stable.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::testing {
namespace {

struct Case {
  std::vector<std::string> options;
  std::string expected;
};

RunResult format_stdin(const Sandbox& tree, std::vector<std::string> options,
                       const std::string& text) {
  RunOptions run = tree.in();
  run.stdin_is_null = false;
  run.stdin_text = text;
  std::vector<std::string> args{"format"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("-");
  return run_quorvel(args, run);
}

void expect_layouts(const std::string& input, const std::vector<Case>& cases) {
  Sandbox tree;
  for (const Case& c : cases) {
    const std::string name = c.options.back();
    const RunResult first = format_stdin(tree, c.options, input);
    EXPECT_EQ(first.status, 0) << name << ": " << first.err;
    EXPECT_EQ(first.err, "") << name;
    EXPECT_EQ(first.out, c.expected) << name;
    const RunResult again = format_stdin(tree, c.options, first.out);
    EXPECT_EQ(again.out, first.out) << name << ": formatting the output again changes it";
  }
}

TEST(LayoutOptions, MathWrap) {
  const std::string input = "\\[ a + b = c + d + e + f = g\n  = h \\]\n";
  expect_layouts(input, {
                            {{"--line-width", "26", "--math-wrap", "preserve"},
                             "\\[\n  a + b = c + d + e + f = g\n  = h\n\\]\n"},
                            {{"--line-width", "26", "--math-wrap", "single-line"},
                             "\\[\n  a + b = c + d + e + f = g = h\n\\]\n"},
                            // Broken before the relations, each under the first.
                            {{"--line-width", "26", "--math-wrap", "break"},
                             "\\[\n  a + b = c + d + e + f\n        = g\n        = h\n\\]\n"},
                            // Too narrow for that: the left-hand side stands alone.
                            {{"--line-width", "20", "--math-wrap", "break"},
                             "\\[\n  a + b\n  = c + d + e + f\n  = g\n  = h\n\\]\n"},
                            // `auto` follows the wrap mode: preserve keeps the lines, others break.
                            {{"--line-width", "26", "--wrap", "preserve", "--math-wrap", "auto"},
                             "\\[\n  a + b = c + d + e + f = g\n  = h\n\\]\n"},
                            {{"--line-width", "26", "--math-wrap", "auto"},
                             "\\[\n  a + b = c + d + e + f\n        = g\n        = h\n\\]\n"},
                        });
}

// Scripts, groups and a `\left ... \right` pair are single symbols of the display: the `=`
// inside the pair is never a break, and the spacing inside them is the same in every mode.
TEST(LayoutOptions, MathWrapBreaksOnlyOutsideScriptsGroupsAndPairs) {
  const std::string input =
      "\\[ f_ {n+1} = \\left( a_n + b_n = c \\right)^2 + {x+y} = \\frac{a}{b} \\]\n";
  const std::string one_line =
      "\\[\n  f_{n+1} = \\left( a_n + b_n = c \\right)^2 + {x + y} = \\frac{a}{b}\n\\]\n";
  expect_layouts(input, {
                            {{"--line-width", "30", "--math-wrap", "preserve"}, one_line},
                            {{"--line-width", "30", "--math-wrap", "single-line"}, one_line},
                            {{"--line-width", "60", "--math-wrap", "break"},
                             "\\[\n  f_{n+1} = \\left( a_n + b_n = c \\right)^2 + {x + y}\n"
                             "          = \\frac{a}{b}\n\\]\n"},
                            {{"--line-width", "30", "--math-wrap", "break"},
                             "\\[\n  f_{n+1}\n  = \\left( a_n + b_n = c \\right)^2 + {x + "
                             "y}\n  = \\frac{a}{b}\n\\]\n"},
                        });
}

// A relation with scripts is a relation of its base's kind: a display breaks before `=^{d}`
// and `\\leq_{x}`, while `\\mid`, bare or with scripts, is never a break and ends the breakable
// part (the condition of set notation stays whole).
TEST(LayoutOptions, MathWrapBreaksByTheBaseOfAScriptedRelation) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\[ a + b =^{d} c + d \\leq_{x} e + f \\]\n",
       "\\[\n  a + b\n  =^{d} c + d\n  \\leq_{x} e + f\n\\]\n"},
      {"\\[ n + m \\mid a + b = c + d = e + f \\]\n",
       "\\[\n  n + m \\mid a + b = c + d = e + f\n\\]\n"},
      {"\\[ n + m \\mid_{x} a + b = c + d = e + f \\]\n",
       "\\[\n  n + m \\mid_{x} a + b = c + d = e + f\n\\]\n"},
      {"\\[ a + b = c + d \\mid^{2} e + f \\]\n", "\\[\n  a + b\n  = c + d \\mid^{2} e + f\n\\]\n"},
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(input);
    expect_layouts(input, {{{"--line-width", "18", "--math-wrap", "break"}, expected}});
  }
}

TEST(LayoutOptions, ItemIndent) {
  const std::string input = "\\begin{itemize}\n\\item[Label] one two three four five six\n"
                            "\\end{itemize}\n";
  expect_layouts(input, {
                            // One column past `\item`, whatever the label.
                            {{"--line-width", "28", "--item-indent", "hang"},
                             "\\begin{itemize}\n  \\item[Label] one two three\n        four five "
                             "six\n\\end{itemize}\n"},
                            {{"--line-width", "28", "--item-indent", "indent"},
                             "\\begin{itemize}\n  \\item[Label] one two three\n    four five "
                             "six\n\\end{itemize}\n"},
                            {{"--line-width", "28", "--item-indent", "none"},
                             "\\begin{itemize}\n  \\item[Label] one two three\n  four five "
                             "six\n\\end{itemize}\n"},
                        });
}

} // namespace
} // namespace quorvel::testing

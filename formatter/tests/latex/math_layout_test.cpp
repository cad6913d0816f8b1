#include "layout_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::formatter::core::testing {
namespace {

// Broken input can put a display or a table inside the argument of an `\end` that matches
// nothing; a line break added there would change how the next parse reads that `\end`. Such a
// construct stays as written, and the output formats to itself.
TEST(MathLayout, ConstructsInsideAnUnmatchedEndStayAsWritten) {
  const std::string input = "<Text $$a+b$$ more \\[ x \\] and\\\na & b\\\\\\\\\n"
                            "\\end{text $$a+b$$ more \\[ x \\] and\\\na & b\\\\\\\\\n"
                            "\\end{tabular} \n\nnext \\\\\n\\begin{tabular}{ll}\na & b\\\\\n"
                            "\\end{tabular}b\n";
  for (const WrapMode wrap : {WrapMode::Reflow, WrapMode::Stable, WrapMode::Sentence,
                              WrapMode::Semantic, WrapMode::Preserve}) {
    const std::string once = format_text(input, with_wrap(wrap));
    ASSERT_EQ(once.find("<error"), std::string::npos) << once;
    EXPECT_NE(once.find("\\end{text $$a+b$$ more \\[ x \\] and"), std::string::npos) << once;
    EXPECT_EQ(format_text(once, with_wrap(wrap)), once);
  }
}

struct MathCase {
  const char* input;
  const char* expected;
};

// Scripts, groups and `\left ... \right` pairs inside math, one paragraph each.
TEST(MathLayout, ScriptsGroupsAndPairsAreSpacedByMathClass) {
  const MathCase cases[] = {
      // A script joins its base; its content is compact, except around operator commands.
      {"$x_ {i + 1} + y ^ 2$", "$x_{i+1} + y^2$"},
      {"$\\sum_ {k = 0} ^ {n} a_k$", "$\\sum_{k=0}^{n} a_k$"},
      // A space between a control word and its script stays: where `_` is a letter, joining
      // them would make one longer control word.
      {"$\\int _ {0} ^ {1} \\CF _x$", "$\\int _{0}^{1} \\CF _x$"},
      {"$\\lim_{h\\to0} x^{\\frac{a + b}{2}}$", "$\\lim_{h \\to 0} x^{\\frac{a+b}{2}}$"},
      // A letter after a control word keeps its space; a base without symbols stays empty.
      {"$x^\\alpha b + x_\\alpha^\\beta + {}^{14}C$",
       "$x^\\alpha b + x_\\alpha^\\beta + {}^{14}C$"},
      // A group is spaced as math, a blank edge dropped.
      {"${ a+b }{}$", "${a + b}{}$"},
      // The content of a pair stands between single spaces; an empty pair gets none.
      {"$\\left(a+b\\right) \\left( \\right) \\left.\\frac12\\right|_0$",
       "$\\left( a + b \\right) \\left(\\right) \\left. \\frac12 \\right|_0$"},
      {"$\\left\\{x\\middle|x>0\\right\\}$", "$\\left\\{ x\\middle|x > 0 \\right\\}$"},
      // A relation with scripts inside a script keeps the spaces of a relation command.
      {"$\\sum_{i\\leq_{x}n} \\sum_{i\\leq n}$", "$\\sum_{i \\leq_{x} n} \\sum_{i \\leq n}$"},
      // No space splits a parameter from its number, or a control word from a `_`, `:` or
      // `@` written right after it.
      {"$\\left#1 x\\right) \\left( x#\\right) \\left\\CF_x y\\right.$",
       "$\\left#1 x\\right) \\left(x#\\right) \\left\\CF_x y\\right.$"},
      // The body of a box primitive is text, not math.
      {"$\\hbox to 3cm{a-b} \\vbox spread 1pt{c=d}$",
       "$\\hbox to 3cm{a-b} \\vbox spread 1pt{c=d}$"},
      // A comment before a script's argument, or before a pair's delimiter, keeps the layout
      // as written: joining would put what follows into the comment.
      {"$x^% c\n2 + y$", "$x^% c\n2 + y$"},
      {"$\\left% c\n( a \\right)$", "$\\left% c\n(a\\right)$"},
      // A comment inside a group or a pair ends its line; a pair's next lines stay under its
      // content.
      {"${a % c\n+ b}$", "${a % c\n+ b}$"},
      {"$\\left( a % c\n+ b \\right)$", "$\\left( a % c\n        + b \\right)$"},
      // Counted from the column of `\\left`, wherever the pair stands.
      {"$x = y + \\left[ a % c\n+ \\left( b % d\n- c \\right) \\right]$",
       "$x = y + \\left[ a % c\n                + \\left( b % d\n                         - c "
       "\\right) \\right]$"},
  };
  for (const MathCase& c : cases) {
    const std::string input = std::string(c.input) + "\n";
    const std::string once = format_text(input, with_wrap(WrapMode::Preserve));
    EXPECT_EQ(once, std::string(c.expected) + "\n") << c.input;
    EXPECT_EQ(format_text(once, with_wrap(WrapMode::Preserve)), once) << c.input;
  }
}

// In the code of a documented source math keeps its source layout.
TEST(MathLayout, DocumentedSourceCodeKeepsItsMath) {
  const std::string input = "% \\begin{macrocode}\n\\def\\x{\\[ x_ {i + 1} = {a+b} \\]}\n"
                            "% \\end{macrocode}\n";
  EXPECT_EQ(format_text(input, {}, true), input);
}

} // namespace
} // namespace quorvel::formatter::core::testing

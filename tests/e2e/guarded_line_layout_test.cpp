// A line of a documented source that starts with a docstrip guard keeps its code on that line in
// every wrap mode and at any width. Docstrip copies the guarded line alone into the files its
// guard names and the lines after it into every file, so a group of the line broken over lines
// where the line is too long (`\textbf{` NL `x y` NL `}`) would change what docstrip extracts.
// The line is written as it is laid out when it fits; only the spacing that layout already
// normalises may change.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct GuardedLineCase {
  std::string text;
  std::string expected; // in every wrap mode and width
};

TEST(GuardedLineLayout, CodeOnAGuardedLineStaysOnItAtAnyWidth) {
  const GuardedLineCase cases[] = {
      // A definition whose body holds a group, after a line of code.
      {"x\n%<package>\\newcommand\\foo  {  a   b \\textbf{ x   y } c d e f g h i j k l m n o}\n",
       "x\n%<package>\\newcommand\\foo  {  a   b \\textbf{ x   y } c d e f g h i j k l m n o}\n"},
      {"x\n%<pkg>\\def\\foo#1{a \\textbf{ x   y } c d e f g h i j k l m n o}\ny\n",
       "x\n%<pkg>\\def\\foo#1{a \\textbf{ x   y } c d e f g h i j k l m n o}\ny\n"},
      // Text with a command whose argument is text; the spaces inside its braces go, as they do
      // where the line fits.
      {"x\n%<pkg>\\foo{a \\textbf{ x y } c}\ny\n", "x\n%<pkg>\\foo{a \\textbf{x y} c}\ny\n"},
      {"x\n%<pkg>a \\textbf{x y} c d e f g h i j k l m n o p q r s\ny\n",
       "x\n%<pkg>a \\textbf{x y} c d e f g h i j k l m n o p q r s\ny\n"},
      {"x\n%<pkg>\\item a \\textbf{x y} c d e f g h i j k l m n o p\ny\n",
       "x\n%<pkg>\\item a \\textbf{x y} c d e f g h i j k l m n o p\ny\n"},
      // An optional argument of a command, and of an environment.
      {"x\n%<pkg>\\foo[a, b, c, d, e, f, g, h, i, j, k, l]{a \\textbf{x} c}\ny\n",
       "x\n%<pkg>\\foo[a, b, c, d, e, f, g, h, i, j, k, l]{a \\textbf{x} c}\ny\n"},
      {"x\n%<pkg>\\begin{foo}[a, b, c, d, e, f, g, h, i, j, k, l]{a \\textbf{x} c}\n\\end{foo}\n",
       "x\n%<pkg>\\begin{foo}[a, b, c, d, e, f, g, h, i, j, k, l]{a \\textbf{x} c}\n\\end{foo}\n"},
      // A guard that opens a block, and a guarded line between documentation lines.
      {"x\n%<*pkg>a \\textbf{x y} c d e f g h i j k l m n o p\ny\n%</pkg>\n",
       "x\n%<*pkg>a \\textbf{x y} c d e f g h i j k l m n o p\ny\n%</pkg>\n"},
      {"% text\n%<pkg>a \\textbf{x y} c d e f g h i j k l m n o p\n% more\n",
       "% text\n%<pkg>a \\textbf{x y} c d e f g h i j k l m n o p\n% more\n"},
      // A guarded line that ends in an escaped blank keeps it.
      {"x\n%<pkg>a \\textbf{x y} c d e f g h i j k l m n o p\\ \ny\n",
       "x\n%<pkg>a \\textbf{x y} c d e f g h i j k l m n o p\\ \ny\n"},
  };
  Sandbox tree;
  for (const GuardedLineCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"12", "40", "80"}) {
        EXPECT_EQ(format_twice(tree, "a.dtx", wrap, width, c.text), c.expected)
            << wrap << " " << width << ": " << c.text;
      }
    }
  }
}

} // namespace
} // namespace quorvel::testing

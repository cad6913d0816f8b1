// A line of a documented source that starts with a docstrip guard keeps its code on that line in
// every wrap mode and at any width. Docstrip copies the guarded line alone into the files its
// guard names and the lines after it into every file, so a group of the line broken over lines
// where the line is too long (`\textbf{` NL `x y` NL `}`) would change what docstrip extracts.
// The line is written as it is laid out when it fits.
#include "e2e/format_stdin.hpp"

#include <algorithm>
#include <cstddef>
#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

std::size_t newline_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(GuardedLineLayout, CodeOnAGuardedLineStaysOnItAtAnyWidth) {
  // Each text keeps its lines; at a narrow width it comes out as it does where every line fits.
  const std::string cases[] = {
      // A definition whose body holds a group, after a line of code.
      "x\n%<package>\\newcommand\\foo  {  a   b \\textbf{ x   y } c d e f g h i j k l m n o}\n",
      "x\n%<pkg>\\def\\foo#1{a \\textbf{ x   y } c d e f g h i j k l m n o}\ny\n",
      // Text with a command whose argument is text.
      "x\n%<pkg>\\foo{a \\textbf{ x y } c}\ny\n",
      "x\n%<pkg>a \\textbf{x y} c d e f g h i j k l m n o p q r s\ny\n",
      "x\n%<pkg>\\item a \\textbf{x y} c d e f g h i j k l m n o p\ny\n",
      // An optional argument of a command, and the `\\begin` line of an environment.
      "x\n%<pkg>\\foo[a, b, c, d, e, f, g, h, i, j, k, l]{a \\textbf{x} c}\ny\n",
      "x\n%<pkg>\\begin{foo}[a, b, c, d, e, f, g, h, i, j, k, l]{a \\textbf{x} c}\n\\end{foo}\n",
      // A guard that opens a block, and a guarded line between documentation lines.
      "x\n%<*pkg>a \\textbf{x y} c d e f g h i j k l m n o p\ny\n%</pkg>\n",
      "% text\n%<pkg>a \\textbf{x y} c d e f g h i j k l m n o p\n% more\n",
      // A guarded line that starts the file, and one that ends in an escaped blank.
      "%<pkg>\\section{a \\textbf{x y} c d e f g h i j k l m n o p}\nx\n",
      "x\n%<pkg>a \\textbf{x y} c d e f g h i j k l m n o p\\ \ny\n",
  };
  Sandbox tree;
  for (const std::string& text : cases) {
    for (const char* wrap : kEveryWrap) {
      const std::string wide = format_stdin(tree, "a.dtx", wrap, "200", text);
      EXPECT_EQ(newline_count(wide), newline_count(text))
          << wrap << ": " << text << " gave " << wide;
      for (const char* width : {"12", "40"}) {
        EXPECT_EQ(format_twice(tree, "a.dtx", wrap, width, text), wide)
            << wrap << " " << width << ": " << text;
      }
    }
  }
}

// The guarded line as it stands in a text: from its guard to its line break (without a CR).
std::string guarded_line(const std::string& text) {
  const std::size_t start = text.find("%<pkg>");
  if (start == std::string::npos) return {};
  std::string line = text.substr(start, text.find('\n', start) - start);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

TEST(GuardedLineLayout, AGroupThatGoesOnToTheNextLinesKeepsTheGuardedLineAsWritten) {
  // A group opened on the guarded line and closed on a later one: laid out between its braces,
  // the code after its `{` would move onto the unguarded lines.
  const std::string cases[] = {
      "x\n%<pkg>\\cs_new:Npn \\foo:n #1 { \\tl_set:Nn \\l_tmpa_tl {#1} \\tl_set:Nn \\l\r\n"
      "mpc_tl {#1} }{#1} \\tl_set:Nn \\xOff text \\fon\n\\bar\n",
      "x\n%<pkg>\\newcommand\\foo{a \\textbf{x y} c d e f g h i j k\nl m n o}\ny\n",
      "x\r\n%<pkg>\\def\\foo{ a b c d e f g h i j\r\nk }\r\ny\r\n",
  };
  Sandbox tree;
  for (const std::string& text : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "80"}) {
        EXPECT_EQ(guarded_line(format_twice(tree, "a.dtx", wrap, width, text)), guarded_line(text))
            << wrap << " " << width << ": " << text;
      }
    }
  }
}

} // namespace
} // namespace quorvel::testing

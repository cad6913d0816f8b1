// A group that ends on the line of a command inside it whose verbatim argument any character may
// delimit (as with `\url[`), written without that argument. The line break after that line is
// the command's and stays; the group keeps its text, so that no layout puts its closing brace
// on a line of its own, and what follows the group on that line stays there. Otherwise the line
// break kept after the group would be a plain one on the next run, which joined the lines.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace quorvel::testing {
namespace {

TEST(GroupOpenVerbatimLineEnd, TheGroupAndTheRestOfTheLineStayInEveryWrapMode) {
  // The text in, and the part of it kept as written in every wrap mode and width.
  const std::pair<std::string, std::string> cases[] = {
      {"x {\\textbf{ff \\url[ }}\nzz yy\n", "{\\textbf{ff \\url[ }}\nzz yy\n"},
      {"x {\\textbf{ ff \\\\ [ ] \\foo \\url[ }}\nzz yy\n",
       "{\\textbf{ ff \\\\ [ ] \\foo \\url[ }}\nzz yy\n"},
      {"{\\textbf{ eeeeeeeeee yy $x$ \\foo [ } ] } { ] ~ \\url[ ff \\foo } {}\nzz yy\n",
       "{ ] ~ \\url[ ff \\foo } {}\nzz yy\n"},
      // The group goes over lines; its last line holds the command, and the text after the
      // group stays on that line.
      {"{a b\nc \\url[ d} e f g h i j k l m n o p\nq\n",
       "{a b\nc \\url[ d} e f g h i j k l m n o p\nq\n"},
      {"{[ bb ff \n dddd \n \\foo \n \\url[q[ ff dddd \\url[ bb $x$ } {}\nzz yy\n",
       "{[ bb ff \n dddd \n \\foo \n \\url[q[ ff dddd \\url[ bb $x$ } {}\nzz yy\n"},
  };
  Sandbox tree;
  for (const auto& [text, kept] : cases) {
    for (const char* wrap : kEveryWrap) {
      for (const char* width : {"20", "37", "60"}) {
        const std::string once = format_twice(tree, "a.tex", wrap, width, text);
        EXPECT_NE(once.find(kept), std::string::npos)
            << wrap << " " << width << ": " << text << "\n"
            << once;
      }
    }
  }
}

} // namespace
} // namespace quorvel::testing

// What a group's edges hold is read by TeX: an empty line after the comment that follows the
// opening brace is a paragraph end in a macro's body, a group of white space alone is a space
// token (a macro whose body is a space), and a line break after `[` would be a space at the start
// of an optional argument (a citation's note). The group layout took the first two away and put
// the third in.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct EdgeCase {
  std::string text;
  std::string formatted; // as a package (preserve wrap) and as a document (reflow)
};

TEST(GroupEdgesAsWritten, WhatTheEdgesHoldStays) {
  const EdgeCase cases[] = {
      {"\\newcommand{\\x}{%\n\n  \\input{a}}\n", "\\newcommand{\\x}{%\n\n  \\input{a}}\n"},
      {"\\newcommand{\\sp}{\n}\n\\def\\y{\n}\n", "\\newcommand{\\sp}{ }\n\\def\\y{ }\n"},
  };
  Sandbox tree;
  for (const EdgeCase& c : cases) {
    for (const char* name : {"a.sty", "a.tex"}) {
      for (const char* wrap : kEveryWrap) {
        EXPECT_EQ(format_twice(tree, name, wrap, "80", c.text), c.formatted)
            << name << " " << wrap << ": " << c.text;
      }
    }
  }
  // An optional argument over two lines keeps its first item after the bracket.
  const std::string cite = "See \\cite[p.~5,%\n  more]{x}.\n";
  EXPECT_EQ(format_twice(tree, "a.sty", "preserve", "80", cite), cite);
  EXPECT_EQ(format_twice(tree, "a.tex", "reflow", "80", "\\foo[a,\n b]{c}\n"), "\\foo[a, b]{c}\n");
  EXPECT_EQ(format_twice(tree, "a.sty", "preserve", "80", "\\foo[a,\n b]{c}\n"),
            "\\foo[a,\n  b]{c}\n");
}

} // namespace
} // namespace quorvel::testing

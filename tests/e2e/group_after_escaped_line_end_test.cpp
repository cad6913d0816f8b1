// A group whose content ends with a backslash that ends its line, right before the closing
// brace. The lexer reads `\` and its line break as one token when a line follows, but as a
// backslash alone when an empty line follows. Both must give the same layout: the group laid out
// between its braces, an inner group's content indented one level deeper than the outer group's,
// and the backslash kept at the end of its line. The empty line is TeX's paragraph end inside the
// group: it stays, after the backslash's line.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::testing {
namespace {

struct GroupCase {
  const char* name; // the file name given, which chooses the parse modes
  const char* width;
  std::string text;
  std::string expected; // in the wrap modes that keep the group's line breaks
};

// The wrap modes that keep authored line breaks inside a group; reflow fills the group's words
// and stable keeps its lines, so those two are checked for a stable result only.
const char* const kKeepingWrap[] = {"sentence", "semantic", "preserve"};

TEST(GroupAfterEscapedLineEnd, AnInnerGroupKeepsItsIndentationWhenRunAgain) {
  const GroupCase cases[] = {
      // The backslash, then an empty line before the closing brace: the empty line stays.
      {"a.tex", "80", "{{\nb}\\\n\n}\n", "{{\n    b}\\\n\n}\n"},
      // That output, and the same with the inner group's content indented as written otherwise.
      {"a.tex", "80", "{{\n    b}\\\n}\n", "{{\n    b}\\\n}\n"},
      {"a.tex", "80", "{{\n  b}\\\n}\n", "{{\n    b}\\\n}\n"},
      {"a.tex", "80", "{{\nb}\\\n}\n", "{{\n    b}\\\n}\n"},
      // A word between the inner group and the backslash.
      {"a.tex", "80", "{{\nb}x\\\n}\n", "{{\n    b}x\\\n}\n"},
      {"a.tex", "80", "{{\nb}x\\\n\n}\n", "{{\n    b}x\\\n\n}\n"},
      // Lone carriage returns end the lines (written as line feeds).
      {"a.tex", "80", "{{\rb}\\\r\r}\n", "{{\n    b}\\\n\n}\n"},
      {"a.tex", "80", "{{\r    b}\\\r}\r", "{{\n    b}\\\n}\n"},
      // Three groups deep.
      {"a.tex", "80", "{{{\nb}\\\n\n}\n}\n", "{{{\n      b}\\\n\n  }\n}\n"},
      {"a.tex", "80", "{{{\nb}}\\\n\n}\n", "{{{\n    b}}\\\n\n}\n"},
      // The inner group longer than the line.
      {"a.tex", "20", "{{\nalpha beta gamma delta}\\\n\n}\n",
       "{{\n    alpha beta gamma delta}\\\n\n}\n"},
      // In a package (`@` a letter) and in documented source code.
      {"a.sty", "80", "{{\nb}\\\n\n}\n", "{{\n    b}\\\n\n}\n"},
      {"a.dtx", "80", "{{\nb}\\\n\n}\n", "{{\n    b}\\\n\n}\n"},
  };
  Sandbox tree;
  for (const GroupCase& c : cases) {
    for (const char* wrap : kEveryWrap) {
      format_twice(tree, c.name, wrap, c.width, c.text);
    }
    for (const char* wrap : kKeepingWrap) {
      EXPECT_EQ(format_stdin(tree, c.name, wrap, c.width, c.text), c.expected)
          << wrap << " " << c.name << ": " << c.text;
    }
  }
}

// Under stable wrap a group whose only line break is the one a backslash holds runs over lines
// like one with a plain line break there (`{a` NL `b}` gives `{a` NL `  b}`): both are laid out
// between their braces alike.
TEST(GroupAfterEscapedLineEnd, UnderStableABackslashLineEndBreaksTheGroupAsANewlineDoes) {
  const GroupCase cases[] = {
      {"a.tex", "80", "{a\\\nb}\n", "{a\\\n  b}\n"},
      {"a.tex", "80", "{a\\\rb}\n", "{a\\\n  b}\n"},
      {"a.tex", "80", "x {a\\\n  b} y\n", "x\n{a\\\n  b} y\n"},
      {"a.sty", "80", "{a\\\nb}\n", "{a\\\n  b}\n"},
  };
  Sandbox tree;
  for (const GroupCase& c : cases) {
    const std::string once = format_twice(tree, c.name, "stable", c.width, c.text);
    EXPECT_EQ(once, c.expected) << c.name << ": " << c.text;
  }
}

// The input the fuzzer found: control characters, lone carriage returns, `@` a letter, sentence
// wrap at 21 columns; every wrap mode gives a text that formats to itself.
TEST(GroupAfterEscapedLineEnd, TheFuzzedTextFormatsToItself) {
  const std::string text = "cbcb{{=\rb\x04}\\\r\r}";
  Sandbox tree;
  for (const char* wrap : kEveryWrap) {
    format_twice(tree, "a.sty", wrap, "21", text);
  }
  for (const char* wrap : kKeepingWrap) {
    EXPECT_EQ(format_stdin(tree, "a.sty", wrap, "21", text), "cbcb{{=\n    b\x04}\\\n\n}\n")
        << wrap;
  }
}

} // namespace
} // namespace quorvel::testing

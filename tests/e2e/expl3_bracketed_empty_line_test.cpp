// In expl3 code, a group that holds an empty line inside brackets after a command. The empty line
// keeps the parser from reading the brackets as an optional argument; the layout of expl3 code
// would take an empty line at the group's edge away, and the next formatting would read the
// brackets as an argument and lay them out otherwise. Such a group keeps its text, in every wrap
// mode, and a second run changes nothing.
#include "e2e/format_stdin.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace quorvel::testing {
namespace {

TEST(Expl3BracketedEmptyLine, TheGroupKeepsItsTextInEveryWrapMode) {
  // The text in, the text out in every wrap mode.
  const std::pair<std::string, std::string> cases[] = {
      // The text the fuzzer found.
      {"\\ExplSyntaxOn[{\n\n}]{}\n", "\\ExplSyntaxOn[\n  {\n\n}]{}\n"},
      {"\\ExplSyntaxOn[{\n\na}]{}\n", "\\ExplSyntaxOn[\n  {\n\na}]{}\n"},
      {"\\ExplSyntaxOn[{{\n\n}}]{}\n", "\\ExplSyntaxOn[\n  {{\n\n}}]{}\n"},
      {"\\ExplSyntaxOn\n\\foo:n {a} \\bar[{\n\n}]{}\n",
       "\\ExplSyntaxOn\n\\foo:n { a } \\bar[\n  {\n\n}]{}\n"},
      {"\\ExplSyntaxOn[{\n\n\\foo:n {a}\n\\bar:n {b}}]{}\n",
       "\\ExplSyntaxOn[\n  {\n\n\\foo:n {a}\n\\bar:n {b}}]{}\n"},
  };
  Sandbox tree;
  for (const char* name : {"a.tex", "a.sty"}) {
    for (const auto& [text, expected] : cases) {
      for (const char* wrap : kEveryWrap) {
        for (const char* width : {"20", "80"}) {
          EXPECT_EQ(format_twice(tree, name, wrap, width, text), expected)
              << name << " " << wrap << " " << width << ": " << text;
        }
      }
    }
  }
}

// Brackets that the parser reads as an optional argument, and a group without an empty line,
// are laid out as before.
TEST(Expl3BracketedEmptyLine, OtherGroupsAreLaidOut) {
  const std::pair<std::string, std::string> cases[] = {
      {"\\ExplSyntaxOn[{\n}]{}\n", "\\ExplSyntaxOn[{}]{}\n"},
      {"\\ExplSyntaxOn\n\\bar:n {\n\n}\n", "\\ExplSyntaxOn\n\\bar:n {}\n"},
      {"\\ExplSyntaxOn\n\\bar:n [{a}]\n", "\\ExplSyntaxOn\n\\bar:n [{ a }]\n"},
  };
  Sandbox tree;
  for (const auto& [text, expected] : cases) {
    for (const char* wrap : kEveryWrap) {
      EXPECT_EQ(format_twice(tree, "a.tex", wrap, "80", text), expected) << wrap << ": " << text;
    }
  }
}

} // namespace
} // namespace quorvel::testing

#include "grammar_fixture.hpp"
#include "parser/grammar/grammar.hpp"

#include <gtest/gtest.h>

namespace quorvel::parser::grammar {
namespace {

using testing::make_state;
using testing::tokenize;

TEST(HasNameGroup, Cases) {
  struct Case {
    const char* text;
    bool expected;
  };
  const Case cases[] = {
      {"\\begin{itemize}", true},  {"\\begin {x y}", true},
      {"\\begin{x\nmore", true},   // unclosed, then a line break
      {"\\end{x", true},           // unclosed at the end of the tokens
      {"\\begin%c\n{x}", true},    // one line break after a comment
      {"\\begin\n%c\n{x}", true},  // a comment line between the two line breaks
      {"\\begin\n\n{x}", false},   // a blank line
      {"\\begin \n \n{x}", false}, // blank line with white space on it
      {"\\begin{#1}", false},      {"\\begin{\\x}", false},
      {"\\begin{{x}}", false},     {"\\begin{a\\\\}", false}, // a control symbol
      {"\\begin x", false},        {"\\begin", false},
      {"\\begin{}", true},
  };
  for (const auto& c : cases) {
    auto s = make_state(c.text);
    EXPECT_EQ(has_name_group(s->p(), 0), c.expected) << c.text;
  }
}

TEST(BracedName, Cases) {
  struct Case {
    const char* text;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"\\begin{itemize}", "itemize"},
      {"\\begin{ a b }", "a b"},
      {"\\begin{}", ""},
      {"\\end{x", "x"},
      {"\\begin \n\n {x}", "x"}, // no blank-line test here
      {"\\begin{x*}y}", "x*"},
      {"\\begin{\\x y}", "\\x y"},
      {"\\begin x", std::nullopt},
      {"\\begin", std::nullopt},
      {"\\begin{\xc2\xa0"
       "a\xc2\xa0}",
       "a"}, // no-break spaces are white space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(braced_name(tokenize(c.text), 0), c.expected) << c.text;
  }
}

TEST(AtBeginEnd, TestTheCursorAndCountPeeks) {
  auto s = make_state("\\begin{a}\\end{a}\\end x");
  Parser& p = s->p();
  EXPECT_TRUE(at_begin(p));
  EXPECT_FALSE(at_end(p));
  EXPECT_EQ(p.peek_count, 2u);
  p.pos = s->at("\\end");
  EXPECT_TRUE(at_end(p));
  EXPECT_FALSE(at_begin(p));
  EXPECT_TRUE(is_end_at(p, s->at("\\end")));
  EXPECT_FALSE(is_end_at(p, s->at("\\end", 1)));
  EXPECT_FALSE(is_end_at(p, s->at("\\begin")));
  p.pos = static_cast<TokenIndex>(s->tokens.size());
  EXPECT_FALSE(at_end(p));
}

TEST(Expl3Position, SwitchesAndMarginLines) {
  // dtx: margin lines are documentation even after \ExplSyntaxOn.
  auto s = make_state("\\ExplSyntaxOn\n\\a\n% \\b\n\\ExplSyntaxOff\n\\c", /*dtx=*/true);
  Parser& p = s->p();
  EXPECT_FALSE(is_expl3_position(p, s->at("\\ExplSyntaxOn")));
  EXPECT_TRUE(is_expl3_position(p, s->at("\\a")));
  EXPECT_TRUE(inside_margin_line(p, s->at("\\b")));
  EXPECT_FALSE(is_expl3_position(p, s->at("\\b")));
  EXPECT_FALSE(is_expl3_position(p, s->at("\\c")));
  // The margin token itself opens the line and is not inside it; its NEWLINE is.
  const TokenIndex margin = s->at("%");
  EXPECT_FALSE(inside_margin_line(p, margin));
  EXPECT_TRUE(inside_margin_line(p, margin + 3));
  EXPECT_FALSE(inside_margin_line(p, margin + 4));
  p.expl3_active = true;
  EXPECT_TRUE(is_expl3_position(p, s->at("\\c")));
  EXPECT_TRUE(is_expl3_position(p, 0));
}

TEST(EndInsideMargin, OnlyForGroupsOpenedInCode) {
  auto s = make_state("{\n% \\end{x} {\n% \\end{y}", /*dtx=*/true);
  Parser& p = s->p();
  const TokenIndex end_x = s->at("\\end");
  const TokenIndex end_y = s->at("\\end", 1);
  EXPECT_TRUE(end_inside_margin(p, end_x)); // no group open
  p.brace_stack.push_back(0);               // a `{` in code
  EXPECT_TRUE(end_inside_margin(p, end_x));
  p.brace_stack.push_back(s->at("{", 2)); // a `{` on a margin line
  EXPECT_FALSE(end_inside_margin(p, end_y));

  auto plain = make_state("{\\end{x}}");
  plain->p().brace_stack.push_back(0);
  EXPECT_FALSE(end_inside_margin(plain->p(), 1));
}

} // namespace
} // namespace quorvel::parser::grammar

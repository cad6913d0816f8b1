#include "grammar_fixture.hpp"
#include "parser/grammar/grammar.hpp"

#include <gtest/gtest.h>

namespace quorvel::parser::grammar {
namespace {

using syntax::SyntaxKind;
using testing::make_state;

struct Expected {
  TokenIndex first_comment;
  TokenIndex control_word;
  SyntaxKind kind;
};

TEST(LeadingCommentRun, Cases) {
  struct Case {
    const char* text;
    std::optional<Expected> expected;
  };
  const Case cases[] = {
      // %a \n %b \n \section
      {"%a\n%b\n\\section{A}", Expected{0, 4, SyntaxKind::COMMAND}},
      {"  %a\n  %b\n\\begin{x}", Expected{1, 6, SyntaxKind::ENVIRONMENT}},
      // a blank line between the comments and the command
      {"%a\n\n\\section{A}", std::nullopt},
      // a blank line inside the run: the run starts over at the next comment
      {"%a\n\n%b\n\\section{A}", Expected{3, 5, SyntaxKind::COMMAND}},
      // a line of white space is a blank line too
      {"%a\n  \n\\x", std::nullopt},
      {"%a\n\\end{itemize}", std::nullopt},
      {"%a\nword", std::nullopt},
      {"%a\n", std::nullopt},
      {"\n\n\\x", std::nullopt}, // no comment at all
  };
  for (const auto& c : cases) {
    auto s = make_state(c.text);
    auto got = trivia::leading_comment_run(s->p(), 0);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
    if (!got) continue;
    EXPECT_EQ(got->first_comment, c.expected->first_comment) << c.text;
    EXPECT_EQ(got->control_word, c.expected->control_word) << c.text;
    EXPECT_EQ(got->node_kind, c.expected->kind) << c.text;
  }
}

TEST(LeadingCommentRun, TrailingCommentIsNoWholeLineComment) {
  // `x %a` NEWLINE `\y`: asked at the trivia after x, the comment does not begin its line.
  auto s = make_state("x %a\n\\y");
  EXPECT_FALSE(trivia::leading_comment_run(s->p(), 1));
  // ... but a second comment line after it is one.
  s = make_state("x %a\n%b\n\\y");
  auto got = trivia::leading_comment_run(s->p(), 1);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->first_comment, s->at("%b"));
}

TEST(LeadingCommentRun, DocMarginsAndGuardsBeginLines) {
  auto s = make_state("%%a\n%<*x>%b\n\\y", /*dtx=*/true);
  auto got = trivia::leading_comment_run(s->p(), 0);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->first_comment, 1u);
  EXPECT_EQ(got->control_word, s->at("\\y"));
}

TEST(LeadingCommentRun, StopsAtTheBodyLimit) {
  auto s = make_state("%a\n\\x");
  Parser& p = s->p();
  p.body_limit = s->at("\\x");
  EXPECT_FALSE(trivia::leading_comment_run(p, 0));
  p.body_limit = s->at("\\x") + 1;
  EXPECT_TRUE(trivia::leading_comment_run(p, 0));
}

TEST(LeadingCommentRun, ShorthandCloserOfTheInnermostEnvironment) {
  // A comment line above the closing shorthand stays in the environment's body, as above an
  // `\end`; otherwise the body would stop at the closer and the content loop could not advance.
  auto d = testing::shorthand_declarations("beq", "eeq", "equation");
  auto s = make_state("\\beq x\n%a\n\\eeq", false, d);
  Parser& p = s->p();
  const TokenIndex comment = s->at("%a");
  EXPECT_TRUE(trivia::leading_comment_run(p, comment)); // no environment open
  p.environment_stack.push_back("equation");
  EXPECT_FALSE(trivia::leading_comment_run(p, comment));
  p.environment_stack.back() = "align"; // closes another environment: an ordinary command
  EXPECT_TRUE(trivia::leading_comment_run(p, comment));
  p.environment_stack.back() = "equation";
  p.expl3_active = true; // at an expl3 position the shorthand closes nothing
  EXPECT_TRUE(trivia::leading_comment_run(p, comment));
}

} // namespace
} // namespace quorvel::parser::grammar

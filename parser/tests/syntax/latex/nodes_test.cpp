/*
 * Checks the accessors that read text, names and ranges from LaTeX syntax nodes, on small trees
 * built by hand instead of parsed. Each tree is wrapped by testing::root, and the subject is
 * usually fetched with testing::first, which takes the first child node and passes over tokens
 * before it. Expected ranges count from the start of the root, so they follow from adding up the
 * lengths of the texts in front.
 */
#include "support/tree_dsl.hpp"
#include "syntax/latex/nodes.hpp"

#include <gtest/gtest.h>

namespace quorvel::syntax {
namespace {

using K = SyntaxKind;
using testing::node;
using testing::tok;

// With `closed` false the right brace is left out, which models a group that was never ended.
testing::El group(std::vector<testing::El> inner, bool closed = true) {
  std::vector<testing::El> kids{tok(K::L_BRACE, "{")};
  kids.insert(kids.end(), inner.begin(), inner.end());
  if (closed) kids.push_back(tok(K::R_BRACE, "}"));
  return node(K::GROUP, kids);
}

TEST(GroupPlainText, TokensOnlyGroups) {
  // {ab c}
  auto r = testing::root({group({tok(K::WORD, "ab"), tok(K::WHITESPACE, " "), tok(K::WORD, "c")})});
  auto p = Group::plain_text(testing::first(r));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->text, "ab c");
  EXPECT_EQ(p->inner_start, 1u);
  // The opening brace takes offset 0, so the four bytes of `ab c` lie at 1 to 5.
  EXPECT_EQ(p->content, TextRange(1, 5));

  // {} : empty text, no content range, empty range right after the brace
  r = testing::root({tok(K::WORD, "xy"), group({})});
  // The word `xy` is passed over because it is a token. It moves the group to offset 2, which
  // shows that the range below counts from the root and not from the group.
  SyntaxNode g = testing::first(r);
  p = Group::plain_text(g);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->text, "");
  // An empty group has a text but no content range. plain_text_with_range gives an empty range
  // instead, at 3: two bytes of `xy` and one brace.
  EXPECT_FALSE(p->content);
  auto with_range = Group::plain_text_with_range(g);
  ASSERT_TRUE(with_range);
  EXPECT_EQ(with_range->first, TextRange(3, 3));

  // {ab : unclosed still has its text
  r = testing::root({group({tok(K::WORD, "ab")}, false)});
  EXPECT_EQ(Group::plain_text_string(testing::first(r)), "ab");
}

TEST(GroupPlainText, NodesAndParametersAreNotPlain) {
  // {a\b}: the command is a node
  auto r =
      testing::root({group({tok(K::WORD, "a"), node(K::COMMAND, {tok(K::CONTROL_WORD, "\\b")})})});
  EXPECT_FALSE(Group::plain_text(testing::first(r)));
  // {#1}
  r = testing::root({group({tok(K::HASH, "#"), tok(K::WORD, "1")})});
  // Here the children are tokens throughout, yet the hash alone is enough to make the group not
  // plain.
  EXPECT_FALSE(Group::plain_text_string(testing::first(r)));
}

TEST(GroupInnerText, StripsOneBraceEachSide) {
  struct Case {
    std::vector<testing::El> tokens;
    std::string inner;
  };
  // Each side is handled by itself: a group that lacks one brace still loses the other, and
  // `{{x}}` keeps its inner pair.
  const Case cases[] = {
      {{tok(K::L_BRACE, "{"), tok(K::WORD, "x"), tok(K::R_BRACE, "}")}, "x"},
      {{tok(K::L_BRACE, "{"), tok(K::WORD, "x")}, "x"},
      {{tok(K::WORD, "x"), tok(K::R_BRACE, "}")}, "x"},
      {{tok(K::L_BRACE, "{"), tok(K::L_BRACE, "{"), tok(K::WORD, "x"), tok(K::R_BRACE, "}"),
        tok(K::R_BRACE, "}")},
       "{x}"},
      {{tok(K::L_BRACE, "{")}, ""},
  };
  for (const Case& c : cases) {
    // The tokens go straight under the GROUP, since the `group` helper would add a left brace of
    // its own.
    auto r = testing::root({node(K::GROUP, c.tokens)});
    EXPECT_EQ(Group::inner_text(testing::first(r)), c.inner);
  }
}

TEST(CommandAccessors, NamesGroupsAndHeadRange) {
  // \cmd[a]{b}{c}
  auto r = testing::root(
      {node(K::COMMAND,
            {tok(K::CONTROL_WORD, "\\cmd"),
             node(K::OPTIONAL, {tok(K::L_BRACKET, "["), tok(K::WORD, "a"), tok(K::R_BRACKET, "]")}),
             group({tok(K::WORD, "b")}), group({tok(K::WORD, "c")})}),
       tok(K::WHITESPACE, " ")});
  SyntaxNode cmd = testing::first(r);
  ASSERT_TRUE(Command::cast(cmd));
  EXPECT_FALSE(Environment::cast(cmd));
  // The name comes without its backslash.
  EXPECT_EQ(Command::name(cmd)->view(), "cmd");
  EXPECT_EQ(Command::group(cmd, 1)->text(), "{c}") << "the OPTIONAL child is not counted";
  EXPECT_FALSE(Command::group(cmd, 2));
  EXPECT_EQ(Command::group_text(cmd, 0), "b");
  auto gr = Command::group_text_with_range(cmd, 0);
  ASSERT_TRUE(gr);
  // `\cmd` covers 0 to 4, `[a]` 4 to 7 and `{b}` 7 to 10, so the text without its braces lies at 8
  // to 9.
  EXPECT_EQ(gr->first, TextRange(8, 9));
  // The head ends after the first group, at 10, and leaves out `{c}`.
  EXPECT_EQ(Command::head_range(cmd), TextRange(0, 10));
  EXPECT_EQ(first_optional(cmd)->text(), "[a]");
  EXPECT_EQ(control_word_range(cmd), TextRange(0, 4));

  // A command without groups: the head range is the whole node.
  r = testing::root(
      {node(K::COMMAND, {tok(K::CONTROL_WORD, "\\section"), tok(K::WHITESPACE, " ")})});
  // `\section` is eight bytes, and the space inside the node makes it nine.
  EXPECT_EQ(Command::head_range(testing::first(r)), TextRange(0, 9));
  EXPECT_EQ(Command::name(testing::first(r))->view(), "section");
}

TEST(EnvironmentAccessors, BeginEndAndDelimiterNames) {
  auto name_group = [](std::string name) {
    return node(K::NAME_GROUP, {tok(K::L_BRACE, "{"), tok(K::WORD, name), tok(K::R_BRACE, "}")});
  };
  auto r = testing::root({node(
      K::ENVIRONMENT,
      {node(K::BEGIN, {tok(K::CONTROL_WORD, "\\begin"), name_group("itemize")}), tok(K::WORD, "x"),
       node(K::END, {tok(K::CONTROL_WORD, "\\end"), name_group("itemize")})})});
  SyntaxNode env = testing::first(r);
  ASSERT_TRUE(Environment::cast(env));
  EXPECT_EQ(Environment::name(env), "itemize");
  SyntaxNode begin = *Environment::begin(env);
  // `\begin` is six bytes and the brace one, so the seven letters of the name start at 7.
  EXPECT_EQ(Begin::name_range(begin), TextRange(7, 14));
  EXPECT_EQ(begin_end_name(*first_end(env)), "itemize");
  // The begin part ends at 15, `x` at 16, `\end` at 20 and its brace at 21.
  EXPECT_EQ(End::name_range(*first_end(env)), TextRange(21, 28));
  EXPECT_FALSE(delimiter_command_name(begin)) << "\\begin is no delimiter command";

  // An environment opened by a declared delimiter command \beq.
  r = testing::root({node(K::ENVIRONMENT, {node(K::BEGIN, {tok(K::CONTROL_WORD, "\\beq")})})});
  // Without a name group the name is taken from the control word, less its backslash.
  EXPECT_EQ(Environment::name(testing::first(r)), "beq");

  // An empty name group has no name range.
  r = testing::root(
      {node(K::BEGIN, {tok(K::CONTROL_WORD, "\\begin"),
                       node(K::NAME_GROUP, {tok(K::L_BRACE, "{"), tok(K::R_BRACE, "}")})})});
  EXPECT_FALSE(Begin::name_range(testing::first(r)));
  // The name of an empty group is an empty string, while its range is missing: callers have to
  // treat the two differently.
  EXPECT_EQ(Begin::name(testing::first(r)), "");
}

TEST(Names, DelimiterCommandNameRules) {
  struct Case {
    std::string control_word;
    std::optional<std::string> name;
  };
  // `\begin` itself is ruled out, a lone backslash leaves no name, and `@` may be part of one.
  const Case cases[] = {
      {"\\beq", "beq"}, {"\\begin", std::nullopt}, {"\\", std::nullopt}, {"\\@x", "@x"}};
  for (const Case& c : cases) {
    auto r = testing::root({node(K::BEGIN, {tok(K::CONTROL_WORD, c.control_word)})});
    EXPECT_EQ(delimiter_command_name(testing::first(r)), c.name) << c.control_word;
  }
}

TEST(Names, FirstCommandOrVerbName) {
  auto r = testing::root({node(K::ARGUMENT, {node(K::COMMAND, {tok(K::CONTROL_WORD, "\\foo")})})});
  // The name can come from a COMMAND node inside the argument or, as in the table below, from the
  // text of a VERB token.
  EXPECT_EQ(first_command_or_verb_name(testing::first(r)), "foo");
  struct Case {
    std::string verb;
    std::optional<std::string> name;
  };
  // White space around the text is dropped, and a backslash must come first. Colons, underscores,
  // `@`, digits and letters beyond ASCII belong to the name. A foreign character such as the `-`
  // in `\a-b` gives no name at all, rather than the part before it.
  const Case cases[] = {{" \\cs_new:Npn ", "cs_new:Npn"},
                        {"\\é2@_", "é2@_"},
                        {"\\", std::nullopt},
                        {"\\a-b", std::nullopt},
                        {"abc", std::nullopt}};
  for (const Case& c : cases) {
    r = testing::root({node(K::ARGUMENT, {tok(K::VERB, c.verb)})});
    EXPECT_EQ(first_command_or_verb_name(testing::first(r)), c.name) << c.verb;
  }
}

TEST(Names, ParameterDigit) {
  auto r =
      testing::root({tok(K::HASH, "#"), tok(K::WORD, "1"), tok(K::WORD, "0"), tok(K::WORD, "12")});
  // The first token is the `#`, so t is the word `1`. The steps after it reach `0` and then `12`,
  // and neither passes.
  auto t = r.first_token()->next_token();
  EXPECT_TRUE(is_parameter_digit(*t));
  EXPECT_FALSE(is_parameter_digit(*t->next_token()));
  EXPECT_FALSE(is_parameter_digit(*t->next_token()->next_token()));
}

} // namespace
} // namespace quorvel::syntax

/*
 * Checks the single pass over the tokens that runs before parsing and collects what the grammar
 * looks up later: token offsets, the last closer of several kinds, margin lines, parameter
 * dollars, expl3 switches, conditional openers and shorthands. The conditional classifier is
 * tested alone first, then as part of the pass, where expl3 regions also decide what counts.
 * Results are keyed by token index, so most tests find their expected indices with index_of on the
 * same token list.
 */
#include "grammar_fixture.hpp"
#include "parser/grammar/prescan.hpp"

#include <gtest/gtest.h>

namespace quorvel::parser::grammar {
namespace {

using testing::index_of;
using testing::tokenize;
using Role = ConditionalRole;

// The token list is gone when this returns, so tests that need indices or offsets tokenize for
// themselves and keep the list.
Prescan scan(std::string_view text, const declarations::ParseDeclarations& d = {},
             bool dtx = false) {
  return prescan(tokenize(text, dtx), d);
}

// One tracker serves the whole sequence, because a word's role depends on the words before it.
// Names are given without the backslash.
std::vector<Role> classify_all(std::vector<std::string_view> names) {
  ConditionalTracker tracker;
  std::vector<Role> roles;
  for (auto name : names)
    roles.push_back(classify_conditional(tracker, name));
  return roles;
}

TEST(ClassifyConditional, Sequences) {
  struct Case {
    const char* what;
    std::vector<std::string_view> names;
    std::vector<Role> roles;
  };
  // In the TeX conditionals case `if` opens and takes the next two words, so `ifcat` and `ifmmode`
  // come out as Other though each would open on its own. In the early-ending `let` case, `else`
  // cancels the remaining skip; otherwise `ifnum` would be taken as the second argument.
  const Case cases[] = {
      {"branch words",
       {"else", "or", "fi", "relax"},
       {Role::Else, Role::Or, Role::Fi, Role::Other}},
      {"\\ifx takes two words, but a branch word clears the skip",
       {"ifx", "fi", "else"},
       {Role::Opener, Role::Fi, Role::Else}},
      {"\\ifx arguments are not classified",
       {"ifx", "iffoo", "ifbar", "iffoo"},
       {Role::Opener, Role::Other, Role::Other, Role::Opener}},
      {"\\ifcsname: branch word ends the csname state",
       {"ifcsname", "fi", "endcsname"},
       {Role::Opener, Role::Fi, Role::Other}},
      {"\\ifcsname: words up to \\endcsname are not openers",
       {"ifcsname", "iffoo", "endcsname", "iffoo"},
       {Role::Opener, Role::Other, Role::Other, Role::Opener}},
      {"\\newif takes one word",
       {"newif", "iffoo", "iffoo"},
       {Role::Other, Role::Other, Role::Opener}},
      {"\\let takes two words",
       {"let", "ifx", "fi", "else"},
       {Role::Other, Role::Other, Role::Fi, Role::Else}},
      {"\\let's skip ends early at a branch word",
       {"let", "else", "ifnum"},
       {Role::Other, Role::Else, Role::Opener}},
      {"\\ifdefined takes one word",
       {"ifdefined", "iffoo", "iffoo"},
       {Role::Opener, Role::Other, Role::Opener}},
      {"package ifs are no openers",
       {"ifdefempty", "ifthenelse", "ifdimless", "iff"},
       {Role::Other, Role::Other, Role::Other, Role::Other}},
      {"TeX conditionals",
       {"iffalse", "ifnum", "if", "ifcat", "ifmmode"},
       {Role::Opener, Role::Opener, Role::Opener, Role::Other, Role::Other}},
      {"a lone i is no opener", {"i", "ifnum"}, {Role::Other, Role::Opener}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(classify_all(c.names), c.roles) << c.what;
}

// The number is how many following words are taken as arguments. No value means that the name
// starts no such skip: `ifnum` is still an opener, while `def` is not a conditional at all.
TEST(ClassifyConditional, ArityTable) {
  EXPECT_EQ(conditional_arity("if"), 2);
  EXPECT_EQ(conditional_arity("ifx"), 2);
  EXPECT_EQ(conditional_arity("ifcat"), 2);
  EXPECT_EQ(conditional_arity("let"), 2);
  EXPECT_EQ(conditional_arity("ifdefined"), 1);
  EXPECT_EQ(conditional_arity("newif"), 1);
  EXPECT_EQ(conditional_arity("ifnum"), std::nullopt);
  EXPECT_EQ(conditional_arity("def"), std::nullopt);
}

// Offset 0 of an empty list is the end of the text, and a closer that never occurs is left unset
// rather than given index 0, which is a real token.
TEST(Prescan, EmptyInput) {
  Prescan pre = scan("");
  EXPECT_EQ(pre.offset_of({}, 0), 0u);
  EXPECT_FALSE(pre.last_r_brace);
  EXPECT_FALSE(pre.last_right);
}

TEST(Prescan, OffsetsAndLastClosers) {
  const std::string text = "\\left( a \\right) {x} [y] $z$ \\[w\\] \\(v\\) \\fi}";
  auto tokens = tokenize(text);
  Prescan pre = prescan(tokens, {});
  // An index equal to the token count gives the end of the text, and larger ones are held to it,
  // so ranges that end after the last token need no special case.
  EXPECT_EQ(pre.offset_of(tokens, static_cast<TokenIndex>(tokens.size())), text.size());
  EXPECT_EQ(pre.offset_of(tokens, static_cast<TokenIndex>(tokens.size()) + 5), text.size());
  EXPECT_EQ(pre.last_right, index_of(tokens, "\\right"));
  EXPECT_EQ(pre.last_r_bracket, index_of(tokens, "]"));
  // Occurrences are counted from 0, so this is the second dollar, the one that closes `$z$`.
  EXPECT_EQ(pre.last_dollar, index_of(tokens, "$", 1));
  EXPECT_EQ(pre.last_display_close, index_of(tokens, "\\]"));
  EXPECT_EQ(pre.last_inline_close, index_of(tokens, "\\)"));
  EXPECT_EQ(pre.last_fi, index_of(tokens, "\\fi"));
  EXPECT_EQ(pre.last_r_brace, tokens.size() - 1);

  pre = scan("\\left( a");
  EXPECT_FALSE(pre.last_right);
}

// Offsets are kept for every so many tokens and counted on from there: every token of a list
// that runs over several such steps, and a list that ends exactly at the end of one, finds its
// own start.
TEST(Prescan, TokenOffsets) {
  for (const std::size_t copies : {1, 4, 7}) {
    std::string text;
    for (std::size_t k = 0; k < copies; ++k)
      text += "\\left( a \\right) {x} [y] $z$ \\[w\\] \\(v\\) \\fi}";
    auto tokens = tokenize(text);
    const Prescan pre = prescan(tokens, {});
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const std::uint32_t start = pre.offset_of(tokens, static_cast<TokenIndex>(i));
      EXPECT_EQ(text.substr(start, tokens[i].text().size()), tokens[i].text()) << i;
    }
    // The exact-step check needs a full stride of tokens; a shorter list cannot be cut down to
    // one.
    if (tokens.size() < Prescan::kOffsetStride) continue;
    tokens.resize(Prescan::kOffsetStride);
    const Prescan exact = prescan(tokens, {});
    const std::string_view last = tokens.back().text();
    // Token texts point into `text`, so the distance from its start to the end of the last kept
    // token is the expected byte offset. It lies before the end of the text when tokens were cut
    // off.
    EXPECT_EQ(exact.offset_of(tokens, Prescan::kOffsetStride),
              last.data() + last.size() - text.data());
  }
}

// In dtx mode a `%` at the start of a line is a margin token of its own, so `%a` and its line
// break take tokens 0 to 2 and the second line starts at 3. The `code` line has no margin and gets
// no span, which leaves three.
TEST(Prescan, MarginLines) {
  const std::string text = "%a\n%b\ncode\n% last";
  auto tokens = tokenize(text, /*dtx=*/true);
  Prescan pre = prescan(tokens, {});
  ASSERT_EQ(pre.margin_lines.size(), 3u);
  EXPECT_EQ(pre.margin_lines[0].first, 0u);
  EXPECT_EQ(pre.margin_lines[0].last, 2u); // the NEWLINE
  EXPECT_EQ(pre.margin_lines[1].first, 3u);
  // The last line has no line break: its span ends at the token count.
  EXPECT_EQ(pre.margin_lines[2].last, tokens.size());
  EXPECT_EQ(tokens[pre.margin_lines[2].first].kind, syntax::SyntaxKind::DOC_MARGIN);
}

TEST(Prescan, DefParameterDollars) {
  auto tokens = tokenize("\\def\\x$#1${a$b$} $c$ \\gdef %c\n \\y#1$#2{$}");
  Prescan pre = prescan(tokens, {});
  // Dollars count from the name up to the opening brace of the body. That selects 0 and 1 around
  // `#1` and 6 between `#1` and `#2`; 2, 3 and 7 are in bodies, and 4 and 5 are ordinary math. The
  // comment and line break after `\gdef` do not separate it from its name.
  const std::unordered_set<TokenIndex> expected = {
      index_of(tokens, "$", 0), index_of(tokens, "$", 1), index_of(tokens, "$", 6)};
  EXPECT_EQ(pre.def_parameter_dollars, expected);

  // A `$` right after the definer is no parameter text.
  pre = scan("\\def$x$");
  EXPECT_TRUE(pre.def_parameter_dollars.empty());
}

TEST(Prescan, ExplSwitchesAndOpeners) {
  auto tokens = tokenize("\\iffalse\\fi\\ExplSyntaxOn\\iffoo\\fi\\ExplSyntaxOff\\ifnum"
                         "\\ProvidesExplPackage\\ifbar");
  Prescan pre = prescan(tokens, {});
  // `\ProvidesExplPackage` turns expl3 on just as `\ExplSyntaxOn` does, so there are three
  // switches, and `\ifbar` after it is no opener, like `\iffoo` between the first two.
  ASSERT_EQ(pre.expl_switches.size(), 3u);
  EXPECT_EQ(pre.expl_switches[0].index, index_of(tokens, "\\ExplSyntaxOn"));
  EXPECT_TRUE(pre.expl_switches[0].on);
  EXPECT_FALSE(pre.expl_switches[1].on);
  EXPECT_TRUE(pre.expl_switches[2].on);
  const TokenIndexSet openers = {index_of(tokens, "\\ifnum"), index_of(tokens, "\\iffalse")};
  EXPECT_EQ(pre.conditional_openers, openers);
}

TEST(Prescan, ClassifierAdvancesInsideExpl3) {
  // `\ifx` inside expl3 syntax is no opener, but it still takes the next two words.
  auto tokens = tokenize("\\ExplSyntaxOn\\ifx\\ExplSyntaxOff\\iffoo\\iffoo");
  Prescan pre = prescan(tokens, {});
  // `\ifx` takes `\ExplSyntaxOff` and the first `\iffoo`, though the switch still takes effect. If
  // the classifier stood still inside expl3, the first `\iffoo` would be an opener as well.
  EXPECT_EQ(pre.conditional_openers, TokenIndexSet{index_of(tokens, "\\iffoo", 1)});
}

// Spaces, comments and line breaks are tokens and so count in the indices, but not as consumed
// names: in the third case `\let` takes tokens 2 and 7, and only the `\eeq` at 9 closes. In the
// fifth, the brace cancels the pending name, so the `\beq` at 2 opens.
TEST(Prescan, Shorthands) {
  const auto d = testing::shorthand_declarations("beq", "eeq", "equation");
  struct Case {
    const char* text;
    std::vector<TokenIndex> opening; // token indices
    std::vector<TokenIndex> closing;
  };
  // `\let\a\b`, `\newcommand\x` consume their names; a brace resets the counter.
  const Case cases[] = {
      {"\\beq x \\eeq", {0}, {4}},
      {"\\let\\beq\\eeq \\beq", {4}, {}},
      {"\\let \\beq %c\n \\eeq \\eeq", {}, {9}},
      {"\\newcommand\\beq{x}\\eeq", {}, {5}},
      {"\\newcommand{\\beq}{x}\\eeq", {2}, {7}},
      {"\\def\\eeq\\beq", {2}, {}},
      {"\\ExplSyntaxOn\\beq\\ExplSyntaxOff\\eeq", {}, {3}},
  };
  for (const auto& c : cases) {
    auto tokens = tokenize(c.text);
    Prescan pre = prescan(tokens, d);
    // The value stored for an index is the environment's name, not the command that was written.
    std::unordered_map<TokenIndex, std::string> opening, closing;
    for (auto i : c.opening)
      opening.emplace(i, "equation");
    for (auto i : c.closing)
      closing.emplace(i, "equation");
    EXPECT_EQ(pre.opening_shorthands, opening) << c.text;
    EXPECT_EQ(pre.closing_shorthands, closing) << c.text;
  }
}

// Blanks inside the name group are trimmed and a space before the group is allowed, so the first
// and third `\end` match. The second names an environment without a shorthand and is left out.
TEST(Prescan, ShorthandEnds) {
  const auto d = testing::shorthand_declarations("beq", "eeq", "equation");
  auto tokens = tokenize("\\beq x \\end{ equation } \\end{align}\\end {equation}");
  Prescan pre = prescan(tokens, d);
  const std::unordered_map<TokenIndex, std::string> ends = {
      {index_of(tokens, "\\end", 0), "equation"}, {index_of(tokens, "\\end", 2), "equation"}};
  EXPECT_EQ(pre.shorthand_ends, ends);

  // Without declared shorthands nothing is looked up.
  pre = prescan(tokens, {});
  EXPECT_TRUE(pre.shorthand_ends.empty());
  EXPECT_TRUE(pre.opening_shorthands.empty());
}

} // namespace
} // namespace quorvel::parser::grammar

/*
 * Checks how a list of sibling elements in expl3 code is split into statements and which role bits
 * each element gets. The lists are built by hand from small helpers or taken from a parsed text,
 * and their roles are turned into plain bytes and compared element by element, whitespace and
 * newlines included. Further tests ask where a single call ends, which commands count as calls or
 * syntax switches, and which tokens count as parameter digits.
 */
#include "declarations/parse_declarations.hpp"
#include "parser/parse.hpp"
#include "semantic/expl3.hpp"
#include "support/tree_dsl.hpp"
#include "syntax/latex/nodes.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::semantic::expl3 {
namespace {

using syntax::SyntaxKind;
using testing::node;
using testing::tok;
using K = SyntaxKind;

// B marks the last element of a statement. T and P are set on each element of their kind of
// statement, the whitespace between included, and E only on the command of a call inside a plain
// statement; the bits are combined by OR. A call without a tail has just its B, so 0 stands both
// inside such a call and between statements.
constexpr std::uint8_t B = Expl3Role::BREAK_AFTER;
constexpr std::uint8_t E = Expl3Role::EMBEDDED_CALL;
constexpr std::uint8_t T = Expl3Role::CALL_WITH_TAIL;
constexpr std::uint8_t P = Expl3Role::PLAIN_STATEMENT;

// Shorthands for the elements of hand-built element lists.
testing::El cmd(std::string name, std::vector<testing::El> args = {}) {
  // The backslash is added here, so callers pass the bare name. Each argument becomes a child of
  // the command after a space, unlike elements listed after cmd(...), which are its siblings; the
  // cases use both forms.
  std::vector<testing::El> children{tok(K::CONTROL_WORD, "\\" + std::move(name))};
  for (auto& a : args) {
    children.push_back(tok(K::WHITESPACE, " "));
    children.push_back(std::move(a));
  }
  return node(K::COMMAND, std::move(children));
}
testing::El group(std::string text = "x") {
  return node(K::GROUP,
              {tok(K::L_BRACE, "{"), tok(K::WORD, std::move(text)), tok(K::R_BRACE, "}")});
}
testing::El ws() {
  return tok(K::WHITESPACE, " ");
}
testing::El nl() {
  return tok(K::NEWLINE, "\n");
}
testing::El word(std::string text) {
  return tok(K::WORD, std::move(text));
}
testing::El comment(std::string text = "% c") {
  return tok(K::COMMENT, std::move(text));
}

// Collects nodes and tokens alike, so an index in the list is an index among all the children,
// whitespace included.
std::vector<tree::SyntaxElement> children_of(const tree::SyntaxNode& parent) {
  std::vector<tree::SyntaxElement> list;
  for (auto e : parent.children_with_tokens())
    list.push_back(e);
  return list;
}

std::vector<std::uint8_t> bytes(const std::vector<Expl3Role>& roles) {
  std::vector<std::uint8_t> out;
  for (Expl3Role r : roles)
    out.push_back(r.bits);
  return out;
}

std::vector<std::uint8_t> roles_of(std::vector<testing::El> elements) {
  const auto root = testing::root(std::move(elements));
  return bytes(argument_roles(children_of(root)));
}

// roles has one entry for each of elements; the two must have equal length, or the comparison
// fails whatever the bits are.
struct RoleCase {
  const char* what;
  std::vector<testing::El> elements;
  std::vector<std::uint8_t> roles;
};

TEST(ArgumentRoles, HandBuiltLists) {
  // The letters after the colon say what a call takes: N a single token, command or group, n a
  // group, p parameter text up to the body. \cs_new:Npn \foo:n #1 {x} takes elements 0 to 7, so B
  // falls on the group at 7 and the newline gets 0. If an argument is missing, of the wrong kind
  // or cut off by a documentation margin, the line falls back to a plain statement, but a blank
  // line merely ends the call early.
  const RoleCase cases[] = {
      {"worked example 1: arguments from the command's own children, a comment tail, then a "
       "plain statement with an embedded call",
       {node(K::COMMAND, {tok(K::CONTROL_WORD, "\\tl_set:Nn"), cmd("l_tmpa_tl"), group()}), ws(),
        comment(), nl(), word("a"), ws(), cmd("foo:n"), ws(), group(), nl()},
       {T, T, T | B, 0, P, P, P | E, P, P | B, 0}},
      {"worked example 2: the second argument runs into a blank line",
       {cmd("foo:nn"), ws(), group(), nl(), nl(), group()},
       {0, 0, B, 0, 0, P | B}},
      {"arguments running into the end of the list make a plain statement",
       {cmd("foo:nn"), ws(), group()},
       {P, P, P | B}},
      {"a doc margin inside the arguments makes a plain statement",
       {cmd("foo:nn"), ws(), group(), nl(), tok(K::DOC_MARGIN, "%"), group(), nl()},
       {P, P, P | B, 0, 0, P | B, 0}},
      {"an argument of the wrong kind makes a plain statement",
       {cmd("foo:n"), ws(), word("x"), nl()},
       {P, P, P | B, 0}},
      {"a definition on one line ends with its body",
       {cmd("cs_new:Npn"), ws(), cmd("foo:n"), ws(), tok(K::HASH, "#"), word("1"), ws(), group(),
        nl()},
       {0, 0, 0, 0, 0, 0, 0, B, 0}},
      {"a comment after the body is the definition's tail",
       {cmd("cs_new:Npn"), ws(), cmd("foo:n"), ws(), tok(K::HASH, "#"), word("1"), ws(), group(),
        ws(), comment(), nl()},
       {T, T, T, T, T, T, T, T, T, T | B, 0}},
      {"a comment line between parameter text and body ends the call early",
       {cmd("cs_new:Npn"), ws(), cmd("foo:n"), ws(), tok(K::HASH, "#"), word("1"), nl(), comment(),
        nl(), group(), nl()},
       {0, 0, 0, 0, 0, B, 0, B, 0, P | B, 0}},
      {"a syntax switch absorbs a group on the next line",
       {cmd("ExplSyntaxOn"), nl(), group(), nl()},
       {0, 0, B, 0}},
      {"a blank line keeps the group out of the switch's statement",
       {cmd("ExplSyntaxOn"), nl(), nl(), group(), nl()},
       {B, 0, 0, P | B, 0}},
      {"two calls on one line are two statements",
       {cmd("a:n"), ws(), group(), ws(), cmd("b:n"), ws(), group(), nl()},
       {0, 0, B, 0, 0, 0, B, 0}},
      {"a one-letter word is a single-token argument",
       {cmd("use:N"), ws(), word("a"), nl()},
       {0, 0, B, 0}},
      {"a two-letter word is not", {cmd("use:N"), ws(), word("ab"), nl()}, {P, P, P | B, 0}},
      {"a group is a single-token argument", {cmd("use:N"), ws(), group(), nl()}, {0, 0, B, 0}},
      {"a doubled parameter is a single-token argument",
       {cmd("use:N"), ws(), tok(K::HASH, "#"), tok(K::HASH, "#"), word("2"), nl()},
       {0, 0, 0, 0, B, 0}},
      {"a hash must be followed by a digit",
       {cmd("use:N"), ws(), tok(K::HASH, "#"), word("a"), nl()},
       {P, P, P, P | B, 0}},
      {"a control word as argument takes no later group",
       {cmd("a:N"), ws(), tok(K::CONTROL_WORD, "\\x"), ws(), group(), nl()},
       {0, 0, B, 0, P | B, 0}},
      {"a command as argument lets the call absorb a later group",
       {cmd("a:N"), ws(), cmd("x"), ws(), group(), nl()},
       {0, 0, 0, 0, B, 0}},
      {"the next shape takes the children of a command taken as argument",
       {cmd("a:Nn"), ws(), cmd("x", {group()}), nl()},
       {0, 0, B, 0}},
      {"a tail that is no comment stops before a group",
       {cmd("a:n", {group()}), ws(), word("x"), ws(), group(), nl()},
       {T, T, T | B, 0, P | B, 0}},
      {"a tail runs over words to a comment",
       {cmd("a:n", {group()}), ws(), word("x"), ws(), word("y"), ws(), comment(), nl()},
       {T, T, T, T, T, T, T | B, 0}},
      {"a call in a plain statement is embedded and the statement runs to the line's end",
       {word("x"), ws(), cmd("tl_set:Nn", {cmd("l_tmpa_tl"), group()}), nl(), word("y")},
       {P, P, P | E | B, 0, P | B}},
      {"a command reaching into a new line ends a plain statement",
       {word("x"), ws(), node(K::COMMAND, {tok(K::CONTROL_WORD, "\\y"), nl(), word("z")}), ws(),
        word("w"), nl()},
       {P, P, P | B, 0, P | B, 0}},
      {"a command with its group on the next line goes on",
       {word("x"), ws(), node(K::COMMAND, {tok(K::CONTROL_WORD, "\\y"), nl(), group()}), ws(),
        word("w"), nl()},
       {P, P, P, P, P | B, 0}},
      {"a comment on its own line ends it; one followed by a node does not",
       {comment(), nl(), comment(), ws(), group(), nl()},
       {B, 0, 0, 0, P | B, 0}},
      {"a guard at the end of the list ends its line", {tok(K::GUARD, "%<*x>"), ws()}, {B, 0}},
      {"a plain statement starting with a group ends at the newline",
       {group(), ws(), word("a"), ws(), nl(), group()},
       {P, P, P | B, 0, 0, P | B}},
      {"the empty list", {}, {}},
  };
  for (const RoleCase& c : cases) {
    auto elements = c.elements;
    EXPECT_EQ(roles_of(std::move(elements)), c.roles) << c.what;
  }
}

// Unfinished definitions with no group anywhere after them: each call's parameter text runs to
// the end of the list, so every line is a plain statement.
TEST(ArgumentRoles, UnfinishedDefinitionsArePlain) {
  std::vector<testing::El> elements;
  const int lines = 2000;
  for (int i = 0; i < lines; ++i) {
    // Each line has six elements: two commands, two spaces, a word and the newline. The word at
    // position 4 ends the statement, and the newline outside it gets 0.
    for (auto& e :
         std::vector<testing::El>{cmd("cs_set:Npn"), ws(), cmd("x"), ws(), word("y"), nl()})
      elements.push_back(std::move(e));
  }
  // With 2000 lines, 12000 elements have to be read before it is certain that the first call never
  // finds its body.
  const auto roles = roles_of(std::move(elements));
  ASSERT_EQ(roles.size(), static_cast<std::size_t>(lines) * 6);
  for (int i = 0; i < lines; ++i) {
    const std::vector<std::uint8_t> line(roles.begin() + i * 6, roles.begin() + i * 6 + 6);
    ASSERT_EQ(line, (std::vector<std::uint8_t>{P, P, P, P, P | B, 0})) << "line " << i;
  }
}

TEST(CallExtent, NonCallsAndBadIndices) {
  // Position 0 is a word, 1 to 3 are commands, 5 and 8 are groups. The extent is the index of the
  // call's last element, not one past it, so 5 is the group itself.
  const auto root = testing::root(
      {word("x"), cmd("foo"), cmd("foo:w"), cmd("foo:n"), ws(), group(), nl(), nl(), group()});
  const auto list = children_of(root);
  EXPECT_EQ(call_extent(list, 0), std::nullopt);  // a word
  EXPECT_EQ(call_extent(list, 1), std::nullopt);  // no colon
  EXPECT_EQ(call_extent(list, 2), std::nullopt);  // an unsupported letter
  EXPECT_EQ(call_extent(list, 3), 5u);            // the blank line keeps the last group out
  EXPECT_EQ(call_extent(list, 99), std::nullopt); // past the end
  // is_call gets the element alone and not the list, so its answer cannot depend on the siblings
  // that follow.
  EXPECT_TRUE(is_call(list[3]));
  EXPECT_FALSE(is_call(list[1]));
  EXPECT_FALSE(is_call(list[0]));
}

TEST(SyntaxSwitch, FirstTokenDecides) {
  struct Case {
    testing::El command;
    bool expected;
  };
  // Names must match whole and in case, so \ExplSyntaxOnX and \explsyntaxon fail. A command
  // without children has no token to decide it and is no switch.
  const Case cases[] = {
      {cmd("ExplSyntaxOn"), true},
      {cmd("ExplSyntaxOff"), true},
      {cmd("ProvidesExplPackage", {group()}), true},
      {cmd("ProvidesExplClass"), true},
      {cmd("ProvidesExplFile"), true},
      {cmd("ExplSyntaxOnX"), false},
      {cmd("explsyntaxon"), false},
      // Child nodes before the control word are passed over, other tokens are not.
      {node(K::COMMAND, {group(), tok(K::CONTROL_WORD, "\\ExplSyntaxOff")}), true},
      {node(K::COMMAND, {ws(), tok(K::CONTROL_WORD, "\\ExplSyntaxOff")}), false},
      {node(K::COMMAND, {}), false},
  };
  for (const Case& c : cases) {
    const auto root = testing::root({c.command});
    EXPECT_EQ(is_syntax_switch(testing::first(root)), c.expected) << testing::first(root).text();
    // None of these names has a colon, so a command here counts as a call only by being a switch.
    EXPECT_EQ(is_call(tree::SyntaxElement(testing::first(root))), c.expected);
  }
}

TEST(ParameterDigit, TextIsOneDigitFromOneToNine) {
  // The token's kind plays no part: 5 as an error token counts. 0 is out of range and 12 is two
  // digits long.
  const auto root =
      testing::root({word("1"), word("9"), word("0"), word("12"), tok(K::ERROR, "5"), word("a")});
  std::vector<bool> answers;
  for (auto e : root.children_with_tokens())
    answers.push_back(syntax::is_parameter_digit(e.token()));
  EXPECT_EQ(answers, (std::vector<bool>{true, true, false, false, true, false}));
}

// Roles of the element list of the paragraph that holds the code of a parsed text.
std::vector<std::uint8_t> parsed_roles(const std::string& text) {
  const declarations::ParseDeclarations declarations;
  const auto output = parser::parse(text, declarations, parser::ParseFlags{});
  const auto root = output.syntax();
  const auto paragraph = root.first_child();
  // A text that does not begin with a paragraph fails here, and the early return keeps an absent
  // child from being dereferenced.
  EXPECT_TRUE(paragraph && syntax::kind_of_node(*paragraph) == K::PARAGRAPH) << text;
  if (!paragraph) return {};
  return bytes(argument_roles(children_of(*paragraph)));
}

TEST(ArgumentRoles, ParsedCode) {
  struct Case {
    const char* text;
    std::vector<std::uint8_t> roles;
  };
  // Since the call is one element here, the first text gives five: switch, newline, call, newline,
  // switch. The newlines get 0 and the other three B. In the third text the x before the call
  // makes a plain statement, so the call carries P, E and B.
  const Case cases[] = {
      // The parser attaches the arguments to the command: one element per call.
      {"\\ExplSyntaxOn\n\\cs_new:Npn \\foo:n #1 { body }\n\\ExplSyntaxOff", {B, 0, B, 0, B}},
      {"\\ExplSyntaxOn\n\\cs_new:Npn \\foo:n #1 { body } % note\n\\ExplSyntaxOff",
       {B, 0, T, T, T | B, 0, B}},
      {"\\ExplSyntaxOn\nx \\tl_set:Nn \\l_tmpa_tl {y}\n\\ExplSyntaxOff",
       {B, 0, P, P, P | E | B, 0, B}},
      {"\\ExplSyntaxOn\n\\tl_set:Nn \\l_tmpa_tl {x} \\tl_put_right:Nn \\l_tmpa_tl {y}\n"
       "\\ExplSyntaxOff",
       {B, 0, B, 0, B, 0, B}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parsed_roles(c.text), c.roles) << c.text;
}

} // namespace
} // namespace quorvel::semantic::expl3

/*
 * Checks classify_path_tokens, which takes the elements of a TikZ statement and returns one number
 * for each. A 1 means that the element stays on the line of what stands before the gap, a 0 that
 * it carries no such mark. The table test feeds it hand-made lists through glue_of, and the last
 * test feeds it a statement taken from a real parse.
 */
#include "declarations/parse_declarations.hpp"
#include "parser/parse.hpp"
#include "semantic/tikz.hpp"
#include "support/tree_dsl.hpp"
#include "syntax/latex/nodes.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::semantic::tikz {
namespace {

using syntax::SyntaxKind;
using K = SyntaxKind;

// A statement written as space-separated pieces: a piece "_" is a single space gap, "\n" a
// newline, "%..." a comment, "[" and "]" bracket tokens, "{}" a group node, anything else a
// word.
std::vector<std::uint8_t> glue_of(const std::vector<std::string>& pieces) {
  std::vector<testing::El> elements;
  for (const std::string& p : pieces) {
    if (p == "_") {
      elements.push_back(testing::tok(K::WHITESPACE, " "));
    } else if (p == "\n") {
      elements.push_back(testing::tok(K::NEWLINE, "\n"));
    } else if (p.starts_with("%")) {
      // Comments are known by their first character, but brackets and groups must match the whole
      // piece: `thick,` or `node[` would become one word.
      elements.push_back(testing::tok(K::COMMENT, p));
    } else if (p == "[") {
      elements.push_back(testing::tok(K::L_BRACKET, p));
    } else if (p == "]") {
      elements.push_back(testing::tok(K::R_BRACKET, p));
    } else if (p == "{}") {
      elements.push_back(
          testing::node(K::GROUP, {testing::tok(K::L_BRACE, "{"), testing::tok(K::R_BRACE, "}")}));
    } else {
      elements.push_back(testing::tok(K::WORD, p));
    }
  }
  // The pieces hang directly under the root, so the result has one entry for each piece in the
  // same order. A "{}" counts once, since the braces inside the group are not listed.
  const auto root = testing::root(std::move(elements));
  std::vector<tree::SyntaxElement> list;
  for (auto e : root.children_with_tokens())
    list.push_back(e);
  return classify_path_tokens(list);
}

TEST(ClassifyPathTokens, Gaps) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::uint8_t> glue;
  };
  // In the first row, index 4 is `(1,1)`: its 1 ties it to the `--` before the gap. The `--` at
  // index 6 has 0, so a line may begin with it. Gaps themselves carry 0, and an element with no
  // gap before it gets no mark, as the row without white space shows.
  const Case cases[] = {
      {"lines break only before a connector",
       {"(0,0)", "_", "--", "_", "(1,1)", "_", "--", "_", "(2,2)"},
       {0, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"the other connectors",
       {"(a)", "_", "..", "_", "(b)", "_", "-|", "_", "(c)", "_", "|-", "_", "(d)"},
       {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"a rectangle segment is one word",
       {"(0,0)", "_", "rectangle", "_", "(1,1)"},
       {0, 0, 1, 0, 1}},
      {"node keeps to its coordinate and its operand",
       {"(0,0)", "_", "node", "_", "{}"},
       {0, 0, 1, 0, 1}},
      {"at keeps to both sides", {"node", "_", "at", "_", "(1,1)"}, {0, 0, 1, 0, 1}},
      {"a run of white space and a newline is one gap",
       {"--", "_", "\n", "_", "(1,1)"},
       {0, 0, 0, 0, 1}},
      {"inside an option list only a gap after a comma may break",
       {"[", "thick,", "_", "red", "_", "!", "]", "_", "(0,0)"},
       {0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"an option list closed early keeps depth at zero",
       {"]", "]", "_", "x", "_", "y"},
       {0, 0, 0, 0, 0, 0}},
      {"no mark before or after a comment", {"--", "_", "%c", "\n", "(1,1)"}, {0, 0, 0, 0, 0}},
      {"relative coordinates",
       {"--", "_", "++(1,0)", "_", "--", "_", "+(0,1)"},
       {0, 0, 1, 0, 0, 0, 1}},
      {"a plus alone is no coordinate", {"+", "_", "node"}, {0, 0, 0}},
      {"cycle is no coordinate", {"cycle", "_", "node"}, {0, 0, 0}},
      {"a keyword is matched exactly", {"(0,0)", "_", "Node"}, {0, 0, 0}},
      {"no white space, no marks", {"(0,0)", "--", "(1,1)"}, {0, 0, 0}},
      {"a leading gap is never marked", {"_", "--", "_", "x"}, {0, 0, 0, 1}},
      {"trailing gap", {"--", "_"}, {0, 0}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glue_of(c.pieces), c.glue) << c.what;
}

TEST(ClassifyPathTokens, ParsedStatement) {
  const std::string text = "\\begin{tikzpicture}\n"
                           "\\draw[thick, ->] (0,0) -- ++(1,1) node[above] {a} rectangle (2,2);\n"
                           "\\end{tikzpicture}\n";
  const declarations::ParseDeclarations declarations;
  const auto output = parser::parse(text, declarations, parser::ParseFlags{});
  std::optional<tree::SyntaxNode> statement;
  // The statement lies inside the environment, so the search covers the descendants and stops at
  // the first match.
  for (const auto& n : output.syntax().descendants()) {
    if (syntax::kind_of_node(n) == K::STATEMENT) {
      statement = n;
      break;
    }
  }
  // The loop below dereferences the optional, so a missing statement has to end the test here.
  ASSERT_TRUE(statement);
  std::vector<tree::SyntaxElement> list;
  std::vector<std::string> marked;
  for (auto e : statement->children_with_tokens())
    list.push_back(e);
  const auto glue = classify_path_tokens(list);
  // Both lists are read with one index, so unequal sizes must stop the test.
  ASSERT_EQ(glue.size(), list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Tokens are listed by their text and a tree node as "node", which keeps the expected list
    // readable without counting indexes.
    if (glue[i])
      marked.push_back(list[i].is_token() ? std::string(list[i].token().text()) : "node");
  }
  // The mark falls on the whole word `(2,2);`, semicolon included. `--` is absent because a line
  // may break before it.
  EXPECT_EQ(marked, (std::vector<std::string>{"++(1,1)", "node", "(2,2);"}));
}

} // namespace
} // namespace quorvel::semantic::tikz

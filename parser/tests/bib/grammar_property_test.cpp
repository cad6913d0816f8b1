/*
 * Builds pseudo-random strings from a fixed list of pieces, parses each one and compares the tree
 * with a direct run of the lexer over the same string. leaves flattens the tree into pairs of kind
 * and text, so both sides compare as plain vectors. The seed is constant, so with the same
 * standard library a failing text comes up again on the next run.
 */
#include "bib/lexer.hpp"
#include "bib/parse.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

// On random texts made of BibTeX's delimiters and words, the tree holds every lexer token once
// and in order, every error range lies inside the text and nodes are never token kinds.
namespace quorvel::bib {
namespace {

std::vector<std::pair<SyntaxKind, std::string>> leaves(const tree::GreenNode& root) {
  std::vector<std::pair<SyntaxKind, std::string>> out;
  // Each stack item holds a node and the index of its next child, so the walk is depth-first and
  // left to right without recursion, however deep the braces nest.
  std::vector<std::pair<const tree::GreenNode*, std::uint32_t>> stack{{&root, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == node->child_count()) {
      stack.pop_back();
      continue;
    }
    // The index moves on before a child node is pushed, because the push may reallocate the stack
    // and leave node and next dangling.
    const tree::GreenElement* child = node->child(next++);
    if (const tree::GreenToken* token = child->as_token()) {
      EXPECT_TRUE(is_token_kind(from_raw(token->kind())));
      out.emplace_back(from_raw(token->kind()), std::string(token->text()));
    } else {
      EXPECT_TRUE(is_node_kind(from_raw(child->kind())));
      stack.emplace_back(child->as_node(), 0);
    }
  }
  return out;
}

TEST(BibGrammarProperty, RandomTextsAreLossless) {
  const char* pieces[] = {"@",    "{",      "}",       "(",        ")",   ",",    "=",
                          "#",    "\"",     "%",       " ",        "\n",  "\r\n", "\r",
                          "misc", "string", "Comment", "preamble", "key", "2020", "title",
                          "é",    "\t",     "\\{",     "and"};
  std::mt19937 random(20240611);
  // Both bounds are inclusive, hence the minus one.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<std::size_t> length(0, 60);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t n = length(random);
    for (std::size_t i = 0; i < n; ++i)
      text += pieces[pick(random)];
    const Parse parse = bib::parse(text);
    ASSERT_EQ(parse.green->text(), text);
    std::vector<std::pair<SyntaxKind, std::string>> expected;
    for (const Token& token : lexer::lex(text))
      expected.emplace_back(token.kind, token.text.str());
    ASSERT_EQ(leaves(*parse.green), expected) << text;
    for (const ParseError& error : parse.errors) {
      ASSERT_LE(error.start, error.end) << text;
      ASSERT_LE(error.end, text.size()) << text;
    }
  }
}

} // namespace
} // namespace quorvel::bib

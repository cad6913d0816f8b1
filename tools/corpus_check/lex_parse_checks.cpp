/*
 * Checks that the lexer and the parser neither lose, add nor reorder any of a text. check_lex
 * moves a byte position along the text and compares each token with what stands there. check_parse
 * compares the text of the two-pass tree with the input, then flattens the tree with tree_tokens
 * and has compare_tokens match it against a fresh lexing. Both stop at the first failure and
 * return it as a message; parse errors are only counted and do not fail a text.
 */
#include "lex_parse_checks.hpp"

#include "commands/parse_source.hpp"
#include "declarations/parse_declarations.hpp"
#include "declarations/resolved.hpp"
#include "document/two_pass.hpp"
#include "parser/lexer.hpp"
#include "parser/parse.hpp"
#include "tree/green.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace quorvel::corpus {

std::vector<const tree::GreenToken*> tree_tokens(const tree::GreenNode& root) {
  std::vector<const tree::GreenToken*> out;
  // Each entry is a node and the index of its next child to visit, so a parent resumes where it
  // left off once a subtree is done. Deep nesting grows this vector, not the call stack.
  std::vector<std::pair<const tree::GreenNode*, std::uint32_t>> stack{{&root, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == node->child_count()) {
      stack.pop_back();
      continue;
    }
    // The index must advance before the push below: emplace_back may move the storage and leave
    // `node` and `next` dangling.
    const tree::GreenElement* child = node->child(next++);
    if (const auto* token = child->as_token()) {
      out.push_back(token);
    } else {
      stack.emplace_back(child->as_node(), 0);
    }
  }
  return out;
}

using discovery::FileKind;

std::optional<std::string> check_lex(std::string_view text, FileKind kind) {
  static const declarations::ParseDeclarations kNone;
  auto tokens = parser::lexer::lex(text, kNone, commands::parse_flags(kind));
  std::size_t pos = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::string_view t = tokens[i].text();
    if (t.empty()) return "empty token " + std::to_string(i) + " at byte " + std::to_string(pos);
    // The earlier tokens all matched, so pos is at most text.size() and compare cannot throw. A
    // token that runs past the end is compared with the shorter rest and differs.
    if (text.compare(pos, t.size(), t) != 0) {
      return "token " + std::to_string(i) + " does not match the input at byte " +
             std::to_string(pos);
    }
    pos += t.size();
  }
  // Catches a lexer that stops early: for a 4-byte text whose tokens cover 2 bytes, the message is
  // "tokens end at byte 2 of 4".
  if (pos != text.size()) {
    return "tokens end at byte " + std::to_string(pos) + " of " + std::to_string(text.size());
  }
  return std::nullopt;
}

namespace {

// The tree holds the lexer's tokens once each and in order; a WORD may be split into slices.
std::optional<std::string> compare_tokens(const std::vector<parser::Token>& lexed,
                                          const std::vector<const tree::GreenToken*>& tree) {
  using syntax::SyntaxKind;
  const auto word = syntax::to_raw(SyntaxKind::WORD);
  std::size_t t = 0;
  for (std::size_t i = 0; i < lexed.size(); ++i) {
    const std::string_view want = lexed[i].text();
    if (t < tree.size() && tree[t]->kind() == syntax::to_raw(lexed[i].kind) &&
        tree[t]->text() == want) {
      ++t;
      continue;
    }
    if (lexed[i].kind != SyntaxKind::WORD) {
      return "lexer token " + std::to_string(i) + " is missing from the tree";
    }
    // A WORD `abc` held as `a` and `bc` takes covered from 0 to 1 to 3. An empty slice ends the
    // loop, so the word counts as not covered.
    std::size_t covered = 0;
    while (covered < want.size() && t < tree.size() && tree[t]->kind() == word &&
           !tree[t]->text().empty() &&
           want.substr(covered, tree[t]->text().size()) == tree[t]->text()) {
      covered += tree[t]->text().size();
      ++t;
    }
    if (covered != want.size()) {
      return "word token " + std::to_string(i) + " is not covered by its slices";
    }
  }
  if (t != tree.size()) return "the tree holds tokens the lexer did not make";
  return std::nullopt;
}

} // namespace

ParseCheck check_parse(std::string_view text, FileKind kind) {
  static const declarations::ResolvedDeclarations kNoConfiguration;
  const parser::ParseFlags flags = commands::parse_flags(kind);
  ParseCheck r;
  const auto parsed = document::two_pass_parse(text, kNoConfiguration, flags);
  r.second_parse = parsed.second_parse;
  const auto& output = parsed.output;
  if (output.green->text() != text) {
    r.failure = "the tree's text differs from the input";
    return r;
  }
  // Parses again with the declarations the two-pass parse returned. The trees are compared in
  // full, the errors by number alone.
  if (parsed.first_tree_reused) {
    const auto again = parser::parse(text, parsed.declarations, flags);
    if (!tree::green_equal(*again.green, *output.green) ||
        again.errors.size() != output.errors.size()) {
      r.failure = "the first tree, kept for the second parse, differs from it";
      return r;
    }
  }
  // Uses the declarations of the parse, not the empty set of check_lex, so that the tokens and the
  // tree rest on the same definitions.
  const auto lexed = parser::lexer::lex(text, parsed.declarations, flags);
  if (auto mismatch = compare_tokens(lexed, tree_tokens(*output.green))) {
    r.failure = std::move(mismatch);
    return r;
  }
  r.parse_errors = output.errors.size();
  if (!output.errors.empty()) {
    const auto& e = output.errors.front();
    r.first_error = e.message + " @" + std::to_string(e.start) + ".." + std::to_string(e.end);
  }
  return r;
}

} // namespace quorvel::corpus

#pragma once

#include "declarations/parse_declarations.hpp"
#include "parser/parse.hpp"
#include "syntax/latex/kind.hpp"
#include "tree/green.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Parsing texts in tests and writing their trees compactly, so that cases read as short
// snapshot strings.
namespace quorvel::parser::testing {

struct ParseOptions {
  declarations::ParseDeclarations declarations;
  bool at_letter = false;
  bool dtx = false;
};

inline ParseOutput parse_text(std::string_view text, const ParseOptions& options = {}) {
  return parse(text, options.declarations, {.at_letter = options.at_letter, .dtx = options.dtx});
}

// A token as written in a rendering: its text, with a space shown as `␣` and a line break as
// `⏎`.
inline void render_token(const tree::GreenToken& token, std::string& out) {
  for (char c : token.text()) {
    if (c == ' ') {
      out += "␣";
    } else if (c == '\n') {
      out += "⏎";
    } else {
      out += c;
    }
  }
}

// The children of the root, each node written as KIND(children...) and each token as its text,
// separated by single spaces. Walks without recursion, so deep trees render too.
inline std::string render(const tree::GreenNode& root) {
  std::string out;
  struct Level {
    const tree::GreenNode* node;
    std::uint32_t next;
  };
  std::vector<Level> stack{{&root, 0}};
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.node->child_count()) {
      if (stack.size() > 1) out += ')';
      stack.pop_back();
      continue;
    }
    const tree::GreenElement* child = level.node->child(level.next);
    if (level.next > 0) out += ' ';
    ++level.next;
    if (const tree::GreenToken* token = child->as_token()) {
      render_token(*token, out);
      continue;
    }
    const tree::GreenNode* node = child->as_node();
    out += syntax::kind_name(syntax::from_raw(node->kind()));
    out += '(';
    stack.push_back({node, 0});
  }
  return out;
}

inline std::string render(const ParseOutput& output) {
  return render(*output.green);
}

// The errors as `message@start..end`, joined by `; `.
inline std::string render_errors(const ParseOutput& output) {
  std::string out;
  for (const ParseError& e : output.errors) {
    if (!out.empty()) out += "; ";
    out += e.message + "@" + std::to_string(e.start) + ".." + std::to_string(e.end);
  }
  return out;
}

// Every token of the tree with its kind, in document order (no recursion).
inline std::vector<std::pair<syntax::SyntaxKind, std::string>>
tree_tokens(const tree::GreenNode& root) {
  std::vector<std::pair<syntax::SyntaxKind, std::string>> tokens;
  std::vector<std::pair<const tree::GreenNode*, std::uint32_t>> stack{{&root, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == node->child_count()) {
      stack.pop_back();
      continue;
    }
    const tree::GreenElement* child = node->child(next++);
    if (const tree::GreenToken* token = child->as_token()) {
      tokens.emplace_back(syntax::from_raw(token->kind()), std::string(token->text()));
    } else {
      stack.emplace_back(child->as_node(), 0);
    }
  }
  return tokens;
}

} // namespace quorvel::parser::testing

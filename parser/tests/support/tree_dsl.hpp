#pragma once

#include "syntax/latex/kind.hpp"
#include "tree/cursor.hpp"
#include "tree/green_builder.hpp"

#include <string>
#include <vector>

// A small notation for building LaTeX syntax trees by hand in tests:
//   root({node(K::COMMAND, {tok(K::CONTROL_WORD, "\\x")})})
namespace quorvel::testing {

struct El {
  syntax::SyntaxKind kind;
  std::string text;
  std::vector<El> children;
  bool is_token;
};

inline El tok(syntax::SyntaxKind kind, std::string text) {
  return {kind, std::move(text), {}, true};
}
inline El node(syntax::SyntaxKind kind, std::vector<El> children) {
  return {kind, {}, std::move(children), false};
}

inline void emit(tree::GreenBuilder& b, const El& e) {
  if (e.is_token) {
    b.token(syntax::to_raw(e.kind), e.text);
    return;
  }
  b.start_node(syntax::to_raw(e.kind));
  for (const El& c : e.children)
    emit(b, c);
  b.finish_node();
}

inline tree::SyntaxNode root(std::vector<El> children) {
  tree::GreenBuilder b;
  emit(b, node(syntax::SyntaxKind::ROOT, std::move(children)));
  return tree::SyntaxNode::new_root(b.finish());
}

// The first child node of the root (the usual subject of a test).
inline tree::SyntaxNode first(const tree::SyntaxNode& r) {
  return *r.first_child();
}

} // namespace quorvel::testing

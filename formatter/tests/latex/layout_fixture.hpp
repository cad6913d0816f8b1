#pragma once

// Shared helpers of the layout tests: parsing a text, formatting it, and finding elements of
// its tree.

#include "declarations/parse_declarations.hpp"
#include "latex/core.hpp"
#include "parser/parse.hpp"
#include "syntax/latex/kind.hpp"
#include "syntax/latex/nodes.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::formatter::core::testing {

inline tree::SyntaxNode parse_tree(std::string_view text, bool dtx = false) {
  return parser::parse(text, declarations::ParseDeclarations{}, {.dtx = dtx}).syntax();
}

// The formatted text; a failure shows as "<error: ...>".
inline std::string format_text(std::string_view text, LayoutOptions layout = {}, bool dtx = false) {
  const tree::SyntaxNode root = parse_tree(text, dtx);
  const FormatResult result = format(root, layout, semantic::SignatureDb{}, ProseOptions{}, dtx);
  if (!result) return "<error: " + result.error().message() + ">";
  return *result;
}

inline LayoutOptions with_wrap(WrapMode wrap) {
  LayoutOptions layout;
  layout.wrap = wrap;
  return layout;
}

// The n-th node of a kind in preorder.
inline std::optional<tree::SyntaxNode> find_node(const tree::SyntaxNode& root,
                                                 syntax::SyntaxKind kind, int nth = 0) {
  for (const tree::SyntaxNode& node : root.descendants()) {
    if (syntax::kind_of_node(node) == kind && nth-- == 0) return node;
  }
  return std::nullopt;
}

// The n-th token of a kind in document order.
inline std::optional<tree::SyntaxToken> find_token(const tree::SyntaxNode& root,
                                                   syntax::SyntaxKind kind, int nth = 0) {
  for (const tree::SyntaxElement& element : root.descendants_with_tokens()) {
    if (element.is_token() && syntax::kind_of(element) == kind && nth-- == 0) {
      return element.token();
    }
  }
  return std::nullopt;
}

} // namespace quorvel::formatter::core::testing

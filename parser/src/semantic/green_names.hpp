#pragma once

#include "syntax/latex/kind.hpp"
#include "tree/green.hpp"

#include <optional>
#include <string_view>

// Names read straight from green nodes, for walks that pass over many nodes and make a cursor
// only for the few they keep.
namespace quorvel::semantic {

// The first child node of a kind; nothing when there is none.
inline const tree::GreenNode* green_child(const tree::GreenNode& node, syntax::SyntaxKind kind) {
  for (const tree::GreenElement* child : node.children()) {
    if (child->is_node() && child->kind() == syntax::to_raw(kind)) return child->as_node();
  }
  return nullptr;
}

// The environment name of a BEGIN node when its NAME_GROUP holds the braces and one WORD token
// (the common case); nothing for every other form, which the typed accessors then decide.
inline std::optional<std::string_view> single_word_name(const tree::GreenNode& begin) {
  const tree::GreenNode* group = green_child(begin, syntax::SyntaxKind::NAME_GROUP);
  if (!group) return std::nullopt;
  std::optional<std::string_view> word;
  for (const tree::GreenElement* part : group->children()) {
    if (part->is_node()) return std::nullopt;
    const auto kind = syntax::from_raw(part->kind());
    if (kind == syntax::SyntaxKind::L_BRACE || kind == syntax::SyntaxKind::R_BRACE) continue;
    if (kind != syntax::SyntaxKind::WORD || word) return std::nullopt;
    word = part->as_token()->text();
  }
  return word;
}

} // namespace quorvel::semantic

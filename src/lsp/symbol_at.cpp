/*
 * Looks at the tokens at the offset in passes that return on the first match. The first climbs
 * from each token to a surrounding begin or end node, whose answer is final even when it has no
 * usable name. The next compares the offset with the name ranges of the given definitions, and the
 * last reads a control word's own text.
 */
#include "lsp/symbol_at.hpp"

#include "lsp/cursor_tokens.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/properties.hpp"

namespace quorvel::lsp {

namespace {

// The environment symbol of a BEGIN or END node; none when its name is missing or blank.
std::optional<SymbolAtCursor> environment_symbol(const tree::SyntaxNode& node) {
  auto name = syntax::begin_end_name(node);
  if (!name) return std::nullopt;
  auto trimmed = unicode::trim_white_space(*name);
  auto range = syntax::End::name_range(node);
  if (trimmed.empty() || !range) return std::nullopt;
  return SymbolAtCursor{std::string(trimmed), *range, SymbolKind::Environment};
}

} // namespace

std::optional<SymbolAtCursor> symbol_at(const tree::SyntaxNode& root, std::size_t offset,
                                        std::span<const semantic::define::Definition> definitions) {
  const auto tokens = tokens_at(root, offset);
  // Anywhere in `\begin{...}` or `\end{...}` means the environment, and decides.
  for (const auto& token : tokens)
    if (auto node = enclosing_node(token, syntax::SyntaxKind::BEGIN, syntax::SyntaxKind::END))
      return environment_symbol(*node);

  // The end of a name counts as on it, so a cursor just behind its last letter matches.
  for (const auto& definition : definitions)
    if (definition.target == SymbolKind::Environment &&
        definition.name_range.contains_inclusive(tree_offset(offset)))
      return SymbolAtCursor{definition.name.str(), definition.name_range, SymbolKind::Environment};

  for (const auto& token : tokens) {
    if (token.raw_kind() != syntax::to_raw(syntax::SyntaxKind::CONTROL_WORD)) continue;
    const auto text = token.text();
    if (text.size() <= 1 || text.front() != '\\') return std::nullopt;
    // For `\foo` at bytes 10 to 14 the name is `foo` and the range 11 to 14.
    const auto range = token.text_range();
    return SymbolAtCursor{std::string(text.substr(1)),
                          tree::TextRange(range.start() + 1, range.end()), SymbolKind::Command};
  }
  return std::nullopt;
}

} // namespace quorvel::lsp

/*
 * Turns a single token into layout by testing the special cases in order, margins and guards
 * before absorbed breaks, with the token's own text as the fallback.
 */
#include "formatter/token_ir.hpp"

#include "formatter/tree_access.hpp"
#include "tree/invariant.hpp"

namespace quorvel::formatter::core {

Ir token_ir(const SyntaxToken& token, const FormatContext& context) {
  const SyntaxKind kind = kind_of(token);
  if (kind == SyntaxKind::DOC_MARGIN && context.margins_absorbed) return Ir::empty();
  if (kind == SyntaxKind::DOC_MARGIN || kind == SyntaxKind::GUARD) {
    return Ir::raw_text(std::string(token.text()));
  }
  // Matched by range, so an equal token elsewhere keeps its newline.
  if (context.absorbed_break && *context.absorbed_break == token.text_range()) {
    const std::string_view text = token.text();
    // Empty text would make `size() - 1` wrap around.
    if (text.empty() || text.back() != '\n') {
      tree::invariant_failed("absorbed control symbol must end in a newline");
    }
    return Ir::verbatim(text.substr(0, text.size() - 1));
  }
  return Ir::verbatim(token.text());
}

} // namespace quorvel::formatter::core

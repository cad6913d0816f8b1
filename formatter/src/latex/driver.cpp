#include "latex/driver.hpp"

#include "latex/control_space.hpp"
#include "latex/dispatch.hpp"
#include "latex/session.hpp"
#include "layout/printer.hpp"

namespace quorvel::formatter::core {

std::string format_tree(const tree::SyntaxNode& root, const ProseOptions& prose,
                        const LayoutOptions& layout, const semantic::SignatureDb& declarations,
                        FormatMode mode) {
  const FormatSession session(root, prose, layout, declarations, mode);
  const Ir layout_document = format_node(root, session.context());
  NormalizeResult normalized = Ir::normalize(layout_document);
  const Ir& printed = normalized.replacement ? *normalized.replacement : layout_document;
  return printer::print(latex_print_options(layout), printed, 0, 0, PrintMode::Break);
}

} // namespace quorvel::formatter::core

#include "latex/token_ir.hpp"

#include "base/internal_error.hpp"
#include "latex/tree_access.hpp"

namespace quorvel::formatter::core {

Ir token_ir(SyntaxKind kind, std::string_view text, TextRange range, const FormatContext& context) {
  if (kind == SyntaxKind::DOC_MARGIN && context.margins_absorbed) return Ir::empty();
  if (kind == SyntaxKind::DOC_MARGIN || kind == SyntaxKind::GUARD) {
    return Ir::raw_text(std::string(text));
  }
  if (context.absorbed_break && *context.absorbed_break == range) {
    if (text.empty() || (text.back() != '\n' && text.back() != '\r')) {
      base::internal_error("absorbed control symbol must end in a newline");
    }
    return Ir::verbatim_borrowed(text.substr(0, first_line_end(text)));
  }
  // Blanks at the end of a comment are not printed; measured, they would make its line look
  // longer than it comes out, and the next pass would lay it out differently.
  if (kind == SyntaxKind::COMMENT) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
      text.remove_suffix(1);
  }
  // A line break written as a lone carriage return (a backslash before one included) is printed
  // as a line feed: left as it is, a line feed printed right after it would pair with it into
  // one CRLF line end, and the line end it wrote would be lost.
  if ((kind == SyntaxKind::NEWLINE || kind == SyntaxKind::CONTROL_SYMBOL) && text.ends_with('\r')) {
    std::string line_feed(text.substr(0, text.size() - 1));
    line_feed += '\n';
    return Ir::verbatim_owned(std::move(line_feed));
  }
  // The token's text lives in the tree, which outlives the layout.
  return Ir::verbatim_borrowed(text);
}

Ir token_ir(const SyntaxToken& token, const FormatContext& context) {
  return token_ir(kind_of(token), token.text(), token.text_range(), context);
}

} // namespace quorvel::formatter::core

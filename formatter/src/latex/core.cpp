#include "latex/core.hpp"

#include "latex/control_space.hpp"
#include "latex/driver.hpp"
#include "latex/green_walk.hpp"
#include "latex/session.hpp"

namespace quorvel::formatter::core {

namespace {

FormatResult finish(std::string text, const tree::SyntaxNode& root, const LayoutOptions& layout,
                    bool final_newline) {
  return finish_text(std::move(text), resolve_line_ending(root, layout.line_ending), final_newline);
}

} // namespace

std::string finish_text(std::string text, ResolvedLineEnding line_ending, bool final_newline) {
  // Space, tab, line feed and carriage return only; other white space (a no-break space, say)
  // stays. These are single bytes that never occur inside a multi-byte UTF-8 sequence.
  const std::size_t last = text.find_last_not_of(" \t\n\r");
  std::size_t end = last == std::string::npos ? 0 : last + 1;
  // A control space at the very end keeps its blank.
  if (end < text.size() && (text[end] == ' ' || text[end] == '\t') &&
      follows_tex_escape(text, end)) {
    ++end;
  }
  text.erase(end);
  if (final_newline && !text.empty()) text += '\n';
  apply_line_ending(text, line_ending);
  return text;
}

bool lacks_final_line_break(std::string_view text) {
  return !text.empty() && text.back() != '\n' && text.back() != '\r';
}

tl::expected<void, FormatError> check_parseable(const tree::SyntaxNode& root) {
  GreenTokenWalk walk(root);
  while (walk.next()) {
    if (walk.kind() == syntax::SyntaxKind::ERROR) {
      return tl::unexpected(
          FormatError::unsupported(syntax::SyntaxKind::ERROR, std::string(walk.token().text())));
    }
  }
  return {};
}

FormatResult format(const tree::SyntaxNode& root, const LayoutOptions& layout,
                    const semantic::SignatureDb& declarations, const ProseOptions& prose,
                    bool documented_source, const semantic::SignatureDb* own) {
  // One walk over the tokens both refuses a tree with an ERROR token and gives the session
  // its facts.
  const DocumentFacts facts = document_facts(root);
  if (facts.first_error) {
    return tl::unexpected(
        FormatError::unsupported(syntax::SyntaxKind::ERROR, std::string(*facts.first_error)));
  }
  std::string text = format_tree(root, prose, layout, declarations,
                                 FormatMode::document(documented_source), own, &facts);
  return finish(std::move(text), root, layout, true);
}

FormatResult format_range(const tree::SyntaxNode& root, const LayoutOptions& layout,
                          const semantic::SignatureDb& declarations, std::uint32_t start,
                          std::uint32_t end, const ProseOptions& prose, bool documented_source) {
  if (auto parseable = check_parseable(root); !parseable) {
    return tl::unexpected(std::move(parseable.error()));
  }
  std::string text = format_tree(root, prose, layout, declarations,
                                 FormatMode::range(start, end, documented_source));
  return finish(std::move(text), root, layout, false);
}

} // namespace quorvel::formatter::core

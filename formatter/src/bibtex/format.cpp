#include "bibtex/format.hpp"

#include "bib/parse.hpp"
#include "bibtex/directive.hpp"
#include "bibtex/entry_layout.hpp"
#include "bibtex/green_access.hpp"
#include "layout/line_ending.hpp"
#include "layout/printer.hpp"
#include "syntax/bibtex/nodes.hpp"
#include "text/position.hpp"

#include <optional>
#include <vector>

namespace quorvel::bib::formatter {

namespace {

namespace layout = ::quorvel::formatter;
using tree::SyntaxNode;

// The first ERROR node below the root, walked over the green tree without recursion.
std::optional<std::string> first_error_node(const SyntaxNode& root) {
  std::vector<std::pair<const tree::GreenNode*, std::uint32_t>> stack{{&root.green(), 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == node->child_count()) {
      stack.pop_back();
      continue;
    }
    const tree::GreenNode* child = node->child(next++)->as_node();
    if (!child) continue;
    if (from_raw(child->kind()) == SyntaxKind::ERROR) return child->text();
    stack.emplace_back(child, 0);
  }
  return std::nullopt;
}

// The line break of the text: CRLF when its first line feed follows a carriage return. Every
// line feed of a BibTeX text is a NEWLINE token of its own (with the carriage return before it),
// so the walk stops at the first one, without copying the text.
layout::core::ResolvedLineEnding detected_line_ending(const SyntaxNode& root) {
  std::vector<std::pair<const tree::GreenNode*, std::uint32_t>> stack{{&root.green(), 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next == node->child_count()) {
      stack.pop_back();
      continue;
    }
    const tree::GreenElement* child = node->child(next++);
    if (const tree::GreenNode* inner = child->as_node()) {
      stack.emplace_back(inner, 0);
      continue;
    }
    const std::string_view text = child->as_token()->text();
    if (green_kind(*child) != SyntaxKind::NEWLINE || text.back() != '\n') continue;
    return text.size() == 2 ? layout::core::ResolvedLineEnding::Crlf
                            : layout::core::ResolvedLineEnding::Lf;
  }
  return layout::core::ResolvedLineEnding::Lf;
}

} // namespace

BibFormatResult format(std::string_view text, const layout::LayoutOptions& options) {
  const Parse parse = bib::parse(text);
  if (!parse.errors.empty()) {
    const bib::ParseError& first = parse.errors.front();
    const text::LineCol at =
        text::PositionMapper(text, text::PositionEncoding::Utf8).line_col(first.start);
    return tl::unexpected(BibFormatError::parse_errors(
        parse.errors.size(),
        BibFormatError::ParseErrors::First{at.line, at.column, std::string(first.message)}));
  }
  return format_root(parse.syntax(), options);
}

BibFormatResult format_root(const SyntaxNode& root, const layout::LayoutOptions& options) {
  if (auto error = first_error_node(root)) {
    return tl::unexpected(BibFormatError::unsupported(SyntaxKind::ERROR, std::move(*error)));
  }
  FieldOrders orders(BibFieldDb::builtin());
  // Holds texts the layout refers to; it and the tree outlive the printing below.
  TextArena arena;
  std::vector<layout::Ir> items;
  std::optional<directives::DirectiveVerb> previous;
  bool first = true;
  for (const SyntaxNode& node : sort_entries(root)) {
    const std::optional<directives::DirectiveVerb> verb = comment_directive(node);
    if (!first) {
      // A `skip` or `off` directive sits right above what it governs, an `on` right below.
      const bool tight = previous == directives::DirectiveVerb::Skip ||
                         previous == directives::DirectiveVerb::Off ||
                         verb == directives::DirectiveVerb::On;
      items.push_back(tight ? layout::Ir::hard_line() : layout::Ir::blank_line());
    }
    items.push_back(top_level_layout(node, options, orders, arena));
    previous = verb;
    first = false;
  }
  const layout::Ir document = layout::Ir::concat(std::move(items));
  const layout::NormalizeResult normalized = layout::Ir::normalize(document);
  std::string text = layout::printer::print(
      layout::printer::PrintOptions{options.line_width, options.indent_width},
      normalized.replacement ? *normalized.replacement : document);

  const std::size_t last = text.find_last_not_of(" \t\n\r");
  text.erase(last == std::string::npos ? 0 : last + 1);
  if (!text.empty()) text += '\n';
  const auto fixed = layout::core::fixed_line_ending(options.line_ending);
  layout::core::apply_line_ending(text, fixed ? *fixed : detected_line_ending(root));
  return text;
}

} // namespace quorvel::bib::formatter

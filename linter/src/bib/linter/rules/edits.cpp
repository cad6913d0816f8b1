/*
 * Turns the deletion of one field into a single replacement of a text range by nothing.
 * `delete_field` looks the field up among its siblings and picks the range from its position:
 * sole, last or followed by another. The two helpers find the right-hand ends that no sibling
 * marks: the last real token of a final field, and the delimiter that closes the entry.
 */
#include "bib/linter/rules/edits.hpp"

#include "bib/linter/rules/support.hpp"

#include <algorithm>

namespace quorvel::bib::linter::rules::edits {

namespace {

// The end of the last token of the field that is not white space, else the field's end.
tree::TextSize content_end(const SyntaxNode& field) {
  tree::TextSize end = field.text_range().end();
  bool found = false;
  for (const tree::SyntaxElement& element : field.descendants_with_tokens()) {
    if (!element.is_token()) continue;
    const SyntaxKind kind = kind_of(element);
    if (kind == SyntaxKind::WHITESPACE || kind == SyntaxKind::NEWLINE) continue;
    end = element.text_range().end();
    found = true;
  }
  return found ? end : field.text_range().end();
}

// The start of the last R_BRACE or R_PAREN token among the entry's own children.
std::optional<tree::TextSize> closing_start(const SyntaxNode& entry) {
  std::optional<tree::TextSize> start;
  for (const tree::SyntaxElement& child : entry.children_with_tokens()) {
    if (!child.is_token()) continue;
    const SyntaxKind kind = kind_of(child);
    if (kind == SyntaxKind::R_BRACE || kind == SyntaxKind::R_PAREN) {
      start = child.text_range().start();
    }
  }
  return start;
}

} // namespace

std::optional<::quorvel::linter::Fix> delete_field(const SyntaxNode& field,
                                                   std::string_view description) {
  const std::optional<SyntaxNode> entry = field.parent();
  if (!entry || kind_of(*entry) != SyntaxKind::ENTRY) return std::nullopt;
  const std::vector<SyntaxNode> fields = field_children(*entry);
  const auto it = std::find(fields.begin(), fields.end(), field);
  if (it == fields.end()) return std::nullopt;
  const std::size_t position = static_cast<std::size_t>(it - fields.begin());

  tree::TextSize start = 0;
  tree::TextSize end = 0;
  if (fields.size() == 1) {
    const auto key = bib::syntax::Entry::key(*entry);
    const std::optional<tree::TextSize> closing = closing_start(*entry);
    // A delimiter before the key's end would turn the range round. In `@misc{key, note = {}}` the
    // key ends at 9 and the last brace starts at 20, so cutting [9, 20) leaves `@misc{key}`.
    if (!key || !closing || *closing < key->range.end()) return std::nullopt;
    start = key->range.end();
    end = *closing;
  } else if (position + 1 == fields.size()) {
    // With two or more fields the last has position 1 or more, so the index holds. White space
    // after the content stays, which keeps a closing brace on its own line.
    start = fields[position - 1].text_range().end();
    end = content_end(field);
  } else {
    // The next field moves up to where this one began and so takes over its indentation.
    start = field.text_range().start();
    end = fields[position + 1].text_range().start();
  }
  return ::quorvel::linter::Fix::replace(start, end, "", description);
}

} // namespace quorvel::bib::linter::rules::edits

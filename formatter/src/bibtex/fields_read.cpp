#include "bibtex/fields_read.hpp"

#include "bibtex/green_access.hpp"

#include <algorithm>
#include <vector>

namespace quorvel::bib::formatter {

namespace {

// How many of the fields, taken in `order`, stand before the first comment: a comment above a
// field (or inside it) comes before that field, one on a field's line after it.
std::size_t fields_before_comment(std::span<const std::uint32_t> order,
                                  const CommentPlacement& comments) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (!comments.leading[order[i]].empty()) return i;
    if (!comments.trailing[order[i]].empty()) return i + 1;
  }
  return order.size();
}

} // namespace

bool commas_as_bibtex_reads(const tree::GreenNode& entry) {
  bool comma = false; // since the key or the last field
  for (const tree::GreenElement* child : entry.children()) {
    const SyntaxKind kind = green_kind(*child);
    if (kind == SyntaxKind::COMMA) {
      if (comma) return false;
      comma = true;
    } else if (kind == SyntaxKind::FIELD) {
      if (!comma) return false;
      comma = false;
    }
  }
  return true;
}

bool reads_same_fields(std::span<const std::uint32_t> order, const CommentPlacement& comments) {
  std::vector<std::uint32_t> source(order.size());
  for (std::size_t i = 0; i < source.size(); ++i)
    source[i] = static_cast<std::uint32_t>(i);
  const std::size_t read = fields_before_comment(source, comments);
  if (fields_before_comment(order, comments) != read) return false;
  return std::all_of(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(read),
                     [read](std::uint32_t position) { return position < read; });
}

} // namespace quorvel::bib::formatter

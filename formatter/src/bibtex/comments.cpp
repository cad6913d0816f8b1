#include "bibtex/comments.hpp"

#include "syntax/bibtex/nodes.hpp"

#include <algorithm>
#include <optional>

namespace quorvel::bib::formatter {

namespace {

std::string comment_text(const tree::SyntaxNode& comment) {
  std::string text = comment.text();
  const std::size_t end = text.find_last_not_of(" \t\r\n\f\v");
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

} // namespace

CommentPlacement place_comments(const tree::SyntaxNode& entry,
                                const std::vector<tree::SyntaxNode>& fields) {
  CommentPlacement placement;
  std::optional<std::string> entry_text; // read only when a comment needs it
  auto preorder = entry.preorder();
  for (auto it = preorder.begin(); it != std::default_sentinel; ++it) {
    const auto& event = *it;
    if (!event.is_enter()) continue;
    const SyntaxKind kind = bib::syntax::kind_of(event.item);
    // Brace groups and quoted strings hold raw tokens, never COMMENT nodes: the walk passes
    // over them, however deeply they nest.
    if (kind == SyntaxKind::BRACE_GROUP || kind == SyntaxKind::QUOTED) it.skip_subtree();
    if (kind != SyntaxKind::COMMENT) continue;
    it.skip_subtree();
    const std::uint32_t at = event.item.offset();
    std::string text = comment_text(event.item);
    // The first field that ends after the comment, and the last one that ends at or before it.
    const auto after = std::find_if(fields.begin(), fields.end(), [at](const tree::SyntaxNode& f) {
      return f.text_range().end() > at;
    });
    if (after != fields.end() && after->offset() <= at) {
      placement.leading[after->offset()].push_back(std::move(text));
      continue;
    }
    if (after != fields.begin()) {
      const tree::SyntaxNode& before = *(after - 1);
      if (!entry_text) entry_text = entry.text();
      const std::size_t from = before.text_range().end() - entry.offset();
      const std::string_view gap =
          std::string_view(*entry_text).substr(from, at - before.text_range().end());
      if (gap.find('\n') == std::string_view::npos) {
        placement.trailing[before.offset()].push_back(std::move(text));
        continue;
      }
    }
    if (after != fields.end()) {
      placement.leading[after->offset()].push_back(std::move(text));
    } else {
      placement.loose.push_back(std::move(text));
    }
  }
  return placement;
}

} // namespace quorvel::bib::formatter

/*
 * Resolves a citation key to its bibliography entry and the syntax node behind it. The model
 * supplies the key and the byte range, and `entry_node_at` uses that range to find the node in the
 * same file's tree. Files are tried in the order of the document's resolved citations, and the
 * first usable match wins.
 */
#include "lsp/cited_entry.hpp"

#include "syntax/bibtex/nodes.hpp"

namespace quorvel::lsp {

namespace {

bool keys_equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

} // namespace

std::optional<tree::SyntaxNode> entry_node_at(const tree::SyntaxNode& root, tree::TextRange range) {
  tree::SyntaxNode node = root;
  // Each step goes one level down, so the walk ends after at most the tree's depth.
  while (true) {
    // Tested before descending, and by kind as well as range, because a parent can span exactly
    // the same bytes as its only child.
    if (bib::syntax::kind_of(node) == bib::SyntaxKind::ENTRY && node.text_range() == range) {
      return node;
    }
    std::optional<tree::SyntaxNode> next;
    for (const tree::SyntaxNode& child : node.children()) {
      // Sibling nodes do not overlap, so the first child that covers the range is followed without
      // backtracking.
      if (child.text_range().contains_range(range)) {
        next = child;
        break;
      }
    }
    if (!next) return std::nullopt;
    node = std::move(*next);
  }
}

std::optional<CitedEntry> find_cited_entry(const incremental::Snapshot& snapshot,
                                           std::string_view document, std::string_view key) {
  const std::string normal = incremental::IncrementalDb::normalize_path(document);
  for (const std::string& path : snapshot.resolved_citations().entries_for(normal)) {
    std::shared_ptr<const incremental::BibFacts> file = snapshot.bib(path);
    if (!file) continue;
    for (const bib::semantic::Entry& entry : file->model.entries) {
      if (!keys_equal_ignoring_ascii_case(entry.key, key)) continue;
      std::optional<tree::SyntaxNode> node = entry_node_at(file->root(), entry.range);
      if (!node) break; // the next file may have the entry with its node
      // `entry` lives inside the object that `file` owns; moving the shared pointer leaves that
      // object in place, so the raw pointer stays valid.
      return CitedEntry{std::move(file), &entry, std::move(*node)};
    }
  }
  return std::nullopt;
}

} // namespace quorvel::lsp

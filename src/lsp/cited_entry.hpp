#pragma once

#include "bib/semantic/model.hpp"
#include "database/database.hpp"
#include "tree/cursor.hpp"

#include <memory>
#include <optional>
#include <string_view>

// Finding the bibliography entry that a citation key names, as a document sees it.
namespace quorvel::lsp {

struct CitedEntry {
  std::shared_ptr<const incremental::BibFacts> file; // keeps the entry and its tree alive
  const bib::semantic::Entry* entry = nullptr;
  tree::SyntaxNode node; // the entry's ENTRY node
};

// The first entry whose key equals `key` (ASCII letters compared without regard to case) in the
// bibliographies visible from the document, in their order; a file whose matching entry has no
// ENTRY node of the same range is passed over. None when no visible file has the key.
std::optional<CitedEntry> find_cited_entry(const incremental::Snapshot& snapshot,
                                           std::string_view document, std::string_view key);

// The ENTRY node of the tree with exactly this range, found by descending into the nodes that
// cover it in document order; none when there is no such node.
std::optional<tree::SyntaxNode> entry_node_at(const tree::SyntaxNode& root, tree::TextRange range);

} // namespace quorvel::lsp

#pragma once

#include "database/database.hpp"
#include "lsp/symbol_at.hpp"
#include "project/graph.hpp"
#include "project/labels.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// The documents whose definitions a document can see or whose uses it can affect: starting from
// the document, the documents of its project, the packages and classes each loads and the files
// that load each, followed until nothing new is found. Sorted by path, part by part; the
// document itself included.
std::vector<std::string> related_documents(const project::ResolvedLabels& labels,
                                           const project::graph::PackageGraph& packages,
                                           std::string_view path);

// A place in a file: its path and a byte range.
struct FileRange {
  std::string path;
  tree::TextRange range;

  friend bool operator==(const FileRange&, const FileRange&) = default;
};

// The name ranges of the user definitions of the symbol (same kind and name) in the related
// documents that the database has, in their order and then in document order.
std::vector<FileRange> user_definitions(const incremental::Snapshot& snapshot,
                                        const project::ResolvedLabels& labels,
                                        const project::graph::PackageGraph& packages,
                                        std::string_view path, const SymbolAtCursor& symbol);

} // namespace quorvel::lsp

#pragma once

#include "database/database.hpp"
#include "lsp/location.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"
#include "lsp/symbol_at.hpp"
#include "project/citations.hpp"
#include "project/graph.hpp"
#include "project/labels.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// textDocument/references: the array of places in the project that use what stands at the
// request's position, with its definitions when `context.includeDeclaration` is set (empty when
// nothing is found or the computation is cancelled).
Json find_references(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                     const Json& params);

// The uses (and, with `include_declaration`, the definitions) of the label, cite key, entry
// key, command or environment at a byte offset of the open document.
std::vector<Location> references_at(const incremental::Snapshot& snapshot, std::string_view path,
                                    const TextBuffer& buffer, std::size_t offset,
                                    bool include_declaration);

// The entry of a `.bib` document whose key holds the offset (both ends included): its key and
// the key's byte range in the open text.
struct BibEntryAtCursor {
  std::string key;
  tree::TextRange range;
};
std::optional<BibEntryAtCursor> bib_entry_at(const incremental::Snapshot& snapshot,
                                             std::string_view path,
                                             const incremental::SharedText& text,
                                             std::size_t offset);

// The label references of the project that name one of the labels (whole commands), file by
// file in the project's order; then, with `include_declaration`, the label definitions.
std::vector<Location> label_references(const incremental::Snapshot& snapshot,
                                       const project::ResolvedLabels& labels, std::string_view path,
                                       const std::vector<std::string>& names,
                                       bool include_declaration, text::PositionEncoding encoding);

// Whether the keys are searched from a `.bib` file or from a LaTeX document.
enum class CitationSource { Latex, Bibtex };

// The citations of one of the keys (ASCII letters without regard to case; whole commands) in
// the documents that cite from the `.bib` file or share the LaTeX document's bibliography; then,
// with `include_declaration`, the given declaration (from a `.bib` file) or the bibliography
// entries of the keys (from a LaTeX document).
std::vector<Location> citation_references(const incremental::Snapshot& snapshot,
                                          const project::ResolvedCitations& citations,
                                          std::string_view path, CitationSource source,
                                          const std::vector<std::string>& keys,
                                          bool include_declaration,
                                          const std::optional<Location>& declaration,
                                          text::PositionEncoding encoding);

// The occurrences of a command (its control words) or an environment (the names of its
// `\begin` and `\end`) in the related documents; the user definitions' own names only with
// `include_declaration`.
std::vector<Location> symbol_references(const incremental::Snapshot& snapshot,
                                        const project::ResolvedLabels& labels,
                                        const project::graph::PackageGraph& packages,
                                        std::string_view path, const SymbolAtCursor& symbol,
                                        bool include_declaration, text::PositionEncoding encoding);

// The name groups of every `\begin` and `\end` of an environment in a tree, in preorder.
std::vector<tree::TextRange> environment_name_occurrences(const tree::SyntaxNode& root,
                                                          std::string_view name);

// The control words that spell a command (backslash and name) in a tree, in preorder.
std::vector<tree::TextRange> command_occurrences(const tree::SyntaxNode& root,
                                                 std::string_view name);

} // namespace quorvel::lsp

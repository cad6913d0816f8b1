#pragma once

#include "database/database.hpp"
#include "lsp/messages.hpp"
#include "lsp/request.hpp"
#include "project/texmf_index.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::lsp {

// What a clickable stretch of a document leads to: a file path in LaTeX, a web address in
// BibTeX.
struct LinkRecord {
  std::string target;
  tree::TextRange range;

  friend bool operator==(const LinkRecord&, const LinkRecord&) = default;
};

// textDocument/documentLink: the file arguments of the inclusion, class, package, bibliography
// and graphics commands that name existing files (beside the document, else in the TeX
// installation while `texmf.enabled` is on), and the `doi` and `url` fields of a `.bib` file.
Json document_links(const incremental::Snapshot& snapshot, const DocumentRequest& request,
                    const TexmfConfig& texmf);

// The links of a LaTeX tree in document order, names resolved against the document's
// directory (none for a document that is no file) and the installation index.
std::vector<LinkRecord> file_links(const tree::SyntaxNode& root,
                                   const std::optional<std::string>& directory,
                                   const project::texmf::TexmfIndex& index);

// The file a name argument stands for: the name as written when it has an extension, else the
// name with each extension in turn, then (with `dtx`) the documented sources of those, beside
// the document; failing that, a bare name in the installation index. None when nothing is
// found.
std::optional<std::string> resolve_linked_file(std::string_view name,
                                               const std::vector<std::string_view>& extensions,
                                               bool dtx,
                                               const std::optional<std::string>& directory,
                                               const project::texmf::TexmfIndex& index);

// The non-empty, trimmed items of a comma-separated argument text that starts at `start`, each
// with its own byte range.
std::vector<std::pair<std::string, tree::TextRange>> split_comma_list(std::string_view text,
                                                                      tree::TextSize start);

// The `doi` and `url` fields of a BibTeX tree that hold a usable web address, in document
// order; the range is the value without its delimiters and surrounding blanks.
std::vector<LinkRecord> bib_links(const tree::SyntaxNode& root);

} // namespace quorvel::lsp

#pragma once

#include "lsp/request.hpp"
#include "project/texmf_index.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// A file argument of a LaTeX document: the file found for it and the clickable bytes.
struct LinkRecord {
  std::string target;
  tree::TextRange range;

  friend bool operator==(const LinkRecord&, const LinkRecord&) = default;
};

// The file arguments of the inclusion, class, package, bibliography and graphics commands of a
// tree (commands inside arguments too) whose file is found, in document order.
std::vector<LinkRecord> file_links(const tree::SyntaxNode& root,
                                   const std::optional<std::string>& directory,
                                   const project::texmf::TexmfIndex& index);

// The file a name stands for: the name as it is or with each extension, then (with `dtx`) their
// documented sources, beside the document; failing that a bare name in the installation index.
std::optional<std::string> resolve_linked_file(std::string_view name,
                                               const std::vector<std::string_view>& extensions,
                                               bool dtx,
                                               const std::optional<std::string>& directory,
                                               const project::texmf::TexmfIndex& index);

} // namespace quorvel::lsp

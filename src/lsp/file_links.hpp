#pragma once

#include "lsp/request.hpp"
#include "project/texmf_index.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// A file argument of a LaTeX document: the clickable bytes and the file found for them.
struct FileLink {
  tree::TextRange range;
  std::optional<std::string> target;

  friend bool operator==(const FileLink&, const FileLink&) = default;
};

// The file arguments of the inclusion, class, package, bibliography and graphics commands of a
// tree (commands inside arguments too) whose file is found, in document order.
std::vector<FileLink> file_links(const tree::SyntaxNode& root,
                                 const std::optional<std::string>& directory,
                                 const project::texmf::TexmfIndex& index);

// The file a name stands for: the name as it is or with each extension, then (with `dtx`) their
// documented sources, beside the document; failing that a bare name in the installation index.
std::optional<std::string> resolve_linked_file(std::string_view name,
                                               const std::vector<std::string_view>& extensions,
                                               bool dtx,
                                               const std::optional<std::string>& directory,
                                               const project::texmf::TexmfIndex& index);

// The installation index that the editor's `texmf` settings select: built once per process
// from the settings of its first use; empty while the settings disable it.
const project::texmf::TexmfIndex& installation_index(const TexmfConfig& texmf);

} // namespace quorvel::lsp

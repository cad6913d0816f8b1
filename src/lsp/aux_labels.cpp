/*
 * Reads a project's `.aux` data after normalizing the path, so that the project lookup and the
 * fallback directory start from the same spelling. The first document root among the project's
 * documents sets the base directory for `aux_dir`.
 */
#include "lsp/aux_labels.hpp"

#include <filesystem>

namespace quorvel::lsp {

std::vector<std::string> project_documents_of(const project::ResolvedLabels& labels,
                                              std::string_view path) {
  std::vector<std::string> documents = labels.project_documents(path);
  if (documents.empty()) documents.emplace_back(path);
  return documents;
}

std::optional<project::auxfile::AuxData>
aux_label_numbers(const incremental::Snapshot& snapshot, const project::ResolvedLabels& labels,
                  std::string_view path, const std::optional<std::filesystem::path>& aux_dir) {
  const std::string normal = incremental::IncrementalDb::normalize_path(path);
  const std::vector<std::string> documents = project_documents_of(labels, normal);
  // The `.aux` directory of a project is named relative to its root document's directory.
  std::filesystem::path base;
  for (const std::string& document : documents) {
    const auto facts = snapshot.latex(document);
    if (facts && facts->is_document_root) {
      base = std::filesystem::path(document).parent_path();
      break;
    }
  }
  // This covers a project without a root as well as a root with no directory part: `main.tex` has
  // an empty parent path, so the directory of the normalized path is used.
  if (base.empty()) base = std::filesystem::path(normal).parent_path();
  std::optional<std::string> dir;
  if (aux_dir) dir = aux_dir->string();
  return project::auxfile::read_project_aux(documents, base.string(), dir);
}

} // namespace quorvel::lsp

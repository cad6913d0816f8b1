/*
 * Chooses the TeX file whose PDF a forward search opens, leaving the task's own path on the edited
 * document.
 */
#include "lsp/forward_search.hpp"

namespace quorvel::lsp {

std::optional<std::filesystem::path> forward_search_root(const incremental::Snapshot& snapshot,
                                                         const std::filesystem::path& path) {
  const std::string normal = incremental::IncrementalDb::normalize_path(path.native());
  std::vector<std::string> documents = snapshot.resolved_labels().project_documents(normal);
  // A document without a project becomes its own only candidate, but must still be marked as a
  // root.
  if (documents.empty()) documents.push_back(normal);
  for (const std::string& document : documents) {
    const auto facts = snapshot.latex(document);
    if (facts && facts->is_document_root) return std::filesystem::path(document);
  }
  return std::nullopt;
}

Json handle_forward_search(const incremental::Snapshot& snapshot, const ForwardSearchTask& task) {
  std::filesystem::path tex;
  if (task.build.root) {
    // A configured root is taken as it stands, without consulting the database.
    tex = *task.build.root;
  } else {
    const auto root = forward_search_root(snapshot, task.path);
    tex = root ? *root : task.path;
  }
  return open_pdf_of(tex, task);
}

} // namespace quorvel::lsp

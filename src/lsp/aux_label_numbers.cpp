/*
 * Gathers what is needed to read a project's `.aux` data and passes it to `read_project_aux`. The
 * label index supplies the documents, and the snapshot's facts about them decide the directory
 * from which a relative `aux-dir` starts. Both lookups use the path as given, so it must be
 * spelled as the index and snapshot spell theirs.
 */
#include "lsp/aux_label_numbers.hpp"

#include "project/paths.hpp"

namespace quorvel::lsp {

namespace {

// The directory that a relative `aux-dir` starts from: that of the project's first document
// root, else the document's own.
std::string aux_base(const incremental::Snapshot& snapshot,
                     const std::vector<std::string>& documents, std::string_view path) {
  for (const std::string& document : documents) {
    const auto facts = snapshot.latex(document);
    if (!facts || !facts->is_document_root) continue;
    // Only the first root counts: if its parent is empty, the search ends and the directory of
    // `path` is used.
    if (std::string parent = project::paths::parent(document); !parent.empty()) return parent;
    break;
  }
  return project::paths::parent(path);
}

} // namespace

std::vector<std::string> project_documents_of(const project::ResolvedLabels& labels,
                                              std::string_view path) {
  std::vector<std::string> documents = labels.project_documents(path);
  if (documents.empty()) documents.emplace_back(path);
  return documents;
}

std::optional<project::auxfile::AuxData>
aux_label_numbers(const incremental::Snapshot& snapshot, const project::ResolvedLabels& labels,
                  std::string_view path, const std::optional<std::filesystem::path>& aux_dir) {
  const std::vector<std::string> documents = project_documents_of(labels, path);
  const std::string base = aux_base(snapshot, documents, path);
  std::optional<std::string> aux;
  if (aux_dir) aux = aux_dir->string();
  // The view points into `aux`, which therefore has to live until the call returns.
  return project::auxfile::read_project_aux(
      documents, base, aux ? std::optional<std::string_view>(*aux) : std::nullopt);
}

} // namespace quorvel::lsp

#pragma once

#include "database/database.hpp"
#include "project/auxfile.hpp"
#include "project/labels.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::lsp {

// The documents that share the path's label namespace: its project's documents, or the path
// alone when it belongs to no project.
std::vector<std::string> project_documents_of(const project::ResolvedLabels& labels,
                                              std::string_view path);

// The label numbers and table-of-contents entries that the `.aux` files of the document's
// project record, found beside the documents or in the `aux-dir` (relative to the directory of
// the project's root document); none when the project was never compiled.
std::optional<project::auxfile::AuxData>
aux_label_numbers(const incremental::Snapshot& snapshot, const project::ResolvedLabels& labels,
                  std::string_view path, const std::optional<std::filesystem::path>& aux_dir);

} // namespace quorvel::lsp

#pragma once

#include "database/database.hpp"
#include "project/auxfile.hpp"
#include "project/labels.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The numbers that LaTeX gave a project's labels and sections, read from its `.aux` files.
namespace quorvel::lsp {

// The documents of the path's project (those joined to it by includes); the path alone when it
// belongs to no project.
std::vector<std::string> project_documents_of(const project::ResolvedLabels& labels,
                                              std::string_view path);

// The label numbers and contents entries of the project's `.aux` files, found beside its
// documents or in `aux_dir` (relative to the directory of the project's root document, else of
// `path`); none when the project has no compiled `.aux` file with either.
std::optional<project::auxfile::AuxData>
aux_label_numbers(const incremental::Snapshot& snapshot, const project::ResolvedLabels& labels,
                  std::string_view path, const std::optional<std::filesystem::path>& aux_dir);

} // namespace quorvel::lsp

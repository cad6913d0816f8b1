#pragma once

#include "declarations/resolved.hpp"
#include "lsp/completion_context.hpp"
#include "lsp/completion_item.hpp"
#include "model/model.hpp"
#include "project/texmf_index.hpp"
#include "semantic/signature.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace quorvel::lsp {

// What LaTeX completion reads besides the context: the signatures in force in the document, its
// semantic model, the configuration's declarations, the document's path when its URI is a
// `file:` URI, and the TeX installation index, asked for only where packages or classes are
// completed (building it may walk the installation).
struct LatexCompletionInputs {
  const semantic::SignatureDb& signatures;
  const semantic::SemanticModel& model;
  const declarations::ResolvedDeclarations& declarations;
  std::optional<std::filesystem::path> document_path;
  std::function<const project::texmf::TexmfIndex&()> installation;
};

// The items of every context but citations and glossary keys (which need the project).
std::vector<CompletionItem> latex_completion_items(const CompletionContext& context,
                                                   const LatexCompletionInputs& inputs);

} // namespace quorvel::lsp

/*
 * Turns a LaTeX completion context into editor items by choosing a source for its kind. Citations
 * and glossary keys give an empty list here, file paths go to the file completion, and the
 * remaining kinds are converted from completion candidates. Packages and classes merge three
 * sources through one set of offered names, where the first source to give a name wins.
 */
#include "lsp/latex_completion.hpp"

#include "lsp/completion_candidates.hpp"
#include "lsp/file_completion.hpp"
#include "semantic/packages.hpp"

#include <fmt/format.h>
#include <set>
#include <string>

namespace quorvel::lsp {

namespace {

std::optional<std::string> path_text(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  return path->string();
}

// Packages or classes, best source first: files next to the document (by their stem), then the
// TeX installation, then the compiled-in catalogue, each name once. A six-digit sort text keeps
// that order in the editor, and the catalogue's description becomes the detail.
std::vector<CompletionItem> package_or_class_items(const CompletionContext& context,
                                                   const LatexCompletionInputs& inputs) {
  std::vector<CompletionItem> items;
  std::set<std::string, std::less<>> offered;
  const auto offer = [&](std::string name) {
    if (!offered.insert(name).second) return;
    items.push_back(item_of(std::move(name), item_kind::kModule));
  };

  for (CompletionItem& file :
       file_completion_items(inputs.document_path, context.prefix, context.files)) {
    if (file.kind != item_kind::kFile) continue;
    std::string stem = std::move(file.label);
    // Without a dot `rfind` gives `npos`, which `std::min` turns into the length, so nothing is
    // erased; `my.style.sty` loses just its last extension and becomes `my.style`.
    stem.erase(std::min(stem.rfind('.'), stem.size()));
    offer(std::move(stem));
  }

  const project::texmf::TexmfIndex& index = inputs.installation();
  for (const std::string& name :
       context.files == FileCompletionKind::Class ? index.classes : index.packages)
    if (name.starts_with(context.prefix)) offer(name);

  const std::optional<std::string> document = path_text(inputs.document_path);
  for (CompletionCandidate& candidate :
       completion_candidates(context, inputs.signatures, inputs.model, inputs.declarations)) {
    // Candidates do not go through `offer`, since that would keep the label and lose the rest of
    // the candidate. The label is stored before the candidate is moved from.
    if (offered.contains(candidate.label)) continue;
    offered.insert(candidate.label);
    items.push_back(completion_item_from_candidate(std::move(candidate), document));
  }

  for (std::size_t i = 0; i < items.size(); ++i) {
    CompletionItem& item = items[i];
    // A detail the item already has is kept; the lookup fills the gaps, also for names found on
    // disk or in the installation.
    if (!item.detail)
      if (const auto entry = semantic::packages::lookup(item.label);
          entry && !entry->description.empty())
        item.detail = std::string(entry->description);
    // The zeros make text order equal number order: item 10 becomes `000010` and follows `000002`,
    // while a plain `10` would come before `2`.
    item.sort_text = fmt::format("{:06}", i);
  }
  return items;
}

} // namespace

std::vector<CompletionItem> latex_completion_items(const CompletionContext& context,
                                                   const LatexCompletionInputs& inputs) {
  switch (context.kind) {
  case ContextKind::None:
  case ContextKind::Citation:
  case ContextKind::GlossaryKey:
    return {};
  case ContextKind::FilePath:
    return file_completion_items(inputs.document_path, context.prefix, context.files);
  case ContextKind::PackageOrClass:
    return package_or_class_items(context, inputs);
  default:
    break;
  }
  const std::optional<std::string> document = path_text(inputs.document_path);
  std::vector<CompletionItem> items;
  for (CompletionCandidate& candidate :
       completion_candidates(context, inputs.signatures, inputs.model, inputs.declarations))
    items.push_back(completion_item_from_candidate(std::move(candidate), document));
  return items;
}

} // namespace quorvel::lsp

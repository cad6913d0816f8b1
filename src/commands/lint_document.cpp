/*
 * Keeps views, not copies, of the linted documents' paths and texts, so the vector given to the
 * constructor must outlive this object and the lookups made from it.
 */
#include "commands/lint_document.hpp"

#include "discovery/path_components.hpp"

namespace quorvel::commands {

bool DocumentTexts::PathLess::operator()(std::string_view a, std::string_view b) const {
  return discovery::compare_paths(a, b) < 0;
}

DocumentTexts::DocumentTexts(const std::vector<LintDocument>& documents) {
  // `emplace` keeps the first of two documents whose paths compare equal.
  for (const LintDocument& document : documents)
    texts_.emplace(document.path, document.text);
}

linter::render::SourceLookup DocumentTexts::lookup() const {
  return [this](std::string_view path) -> std::optional<std::string_view> {
    const auto it = texts_.find(path);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
  };
}

} // namespace quorvel::commands

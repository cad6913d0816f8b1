/*
 * Walks the links between documents (shared projects, loaded packages, loading files) and gathers
 * a symbol's user definitions along them. user_definitions first runs related_documents and then
 * reads the facts of each document it returns, so its results follow the path order of the set
 * built there. Both depend on PathLess to treat two spellings of a path as one document.
 */
#include "lsp/related_documents.hpp"

#include "project/paths.hpp"

#include <filesystem>
#include <set>

namespace quorvel::lsp {

namespace {

// Paths ordered part by part, with the spellings of one path as one entry.
struct PathLess {
  // Compares whole parts, so `a/b` sorts before `a-b`, although `-` comes before `/` as plain
  // text.
  bool operator()(const std::string& a, const std::string& b) const {
    return std::filesystem::path(project::paths::key(a))
               .compare(std::filesystem::path(project::paths::key(b))) < 0;
  }
};

} // namespace

std::vector<std::string> related_documents(const project::ResolvedLabels& labels,
                                           const project::graph::PackageGraph& packages,
                                           std::string_view path) {
  std::set<std::string, PathLess> seen{std::string(path)};
  std::vector<std::string> stack{std::string(path)};
  auto visit = [&](const std::string& next) {
    // Only a path new to the set is pushed, which ends the walk when files load each other.
    if (seen.insert(next).second) stack.push_back(next);
  };
  while (!stack.empty()) {
    // Moved out before the pop, since visit may push and reallocate the stack.
    const std::string current = std::move(stack.back());
    stack.pop_back();
    for (const auto& document : labels.project_documents(current))
      visit(document);
    if (const auto* edges = packages.edges.find(current))
      for (const auto& edge : *edges)
        if (edge.target) visit(*edge.target);
    if (const auto* loaders = packages.loaded_by.find(current))
      for (const auto& loader : *loaders)
        visit(loader);
  }
  return {seen.begin(), seen.end()};
}

std::vector<FileRange> user_definitions(const incremental::Snapshot& snapshot,
                                        const project::ResolvedLabels& labels,
                                        const project::graph::PackageGraph& packages,
                                        std::string_view path, const SymbolAtCursor& symbol) {
  std::vector<FileRange> result;
  for (const auto& document : related_documents(labels, packages, path)) {
    const auto facts = snapshot.latex(document);
    if (!facts) continue;
    for (const auto& definition : semantic::define::collect_definitions(facts->root()))
      if (definition.target == symbol.kind && definition.name.view() == symbol.name)
        result.push_back(FileRange{document, definition.name_range});
  }
  return result;
}

} // namespace quorvel::lsp

/*
 * Collects the bibliographies that each document names and joins them by group of connected
 * documents, so that a key can be looked up from any document of the group. bibliography_resources
 * reads a single tree; resolve_citations combines such lists with the include graph, the known
 * entry keys and the aliases into one CitationGroup per group. The queries on ResolvedCitations
 * then only read: they go from a path to its group, and a path without one gives false, null or an
 * empty result.
 */
#include "project/citations.hpp"

#include "discovery/path_components.hpp"
#include "project/command_name.hpp"
#include "project/package.hpp"
#include "project/paths.hpp"
#include "semantic/node_walk.hpp"
#include "syntax/latex/nodes.hpp"
#include "unicode/case.hpp"

#include <algorithm>
#include <set>

namespace quorvel::project {

namespace citations {

// A name without an extension gets `.bib`, so `refs` under `/p` becomes `/p/refs.bib`; a name with
// any extension keeps it.
std::string bib_path(std::string_view text, std::optional<std::string_view> base) {
  std::string path(text);
  if (!paths::extension(path)) path += ".bib";
  return paths::normalize_lexically(path, base);
}

namespace {

// biblatex adds a resource to every refsection with `\addglobalbib` and to the current one with
// `\addsectionbib`, both with the arguments of `\addbibresource`.
bool is_resource_command(std::string_view name) {
  return name == "addbibresource" || name == "addglobalbib" || name == "addsectionbib" ||
         name == "bibliography";
}

} // namespace

std::vector<std::optional<std::string>>
bibliography_resources(const tree::SyntaxNode& root, std::optional<std::string_view> base) {
  std::vector<std::optional<std::string>> resources;
  semantic::NodeWalk walk(root);
  while (walk.next()) {
    // The walk also reports leaving a node, and counting that would list each command twice.
    if (!walk.entering() || walk.kind() != syntax::SyntaxKind::COMMAND) continue;
    // The name from the green node turns away most other nodes before the cursor is needed; the
    // name read from the command itself then decides.
    const std::string_view green_name = green_command_name(walk.green());
    if (!is_resource_command(green_name)) continue;
    const tree::SyntaxNode& command = walk.cursor();
    const std::optional<tree::CompactString> name = syntax::Command::name(command);
    if (!name || !is_resource_command(name->view())) continue;
    const bool add = name->view() != "bibliography";
    const std::optional<std::string> text = syntax::Command::group_text(command, 0);
    if (!text) {
      // The empty entry records that a bibliography was named but could not be read, which later
      // marks the whole group as unresolved.
      resources.emplace_back(std::nullopt);
      continue;
    }
    if (add) {
      resources.emplace_back(bib_path(*text, base));
      continue;
    }
    // Only `\bibliography` takes a list: `\bibliography{a,b}` gives `a.bib` and `b.bib`, while the
    // other commands' argument is one file name, commas included.
    const std::vector<std::string_view> names = package::split_names(*text);
    for (const std::string_view piece : names)
      resources.emplace_back(bib_path(piece, base));
    if (names.empty()) resources.emplace_back(std::nullopt);
  }
  return resources;
}

} // namespace citations

ResolvedCitations resolve_citations(const std::vector<citations::CitationDocument>& documents,
                                    const graph::IncludeGraph& graph,
                                    const citations::BibliographyNames& names,
                                    const citations::BibliographyAliases& aliases) {
  ResolvedCitations out;
  std::vector<std::string> paths;
  paths.reserve(documents.size());
  for (const auto& document : documents)
    paths.push_back(document.path);
  out.grouping_ = groups::group_documents(std::move(paths), graph);
  out.groups_.resize(out.grouping_.group_count);
  for (const citations::CitationDocument& document : documents) {
    citations::CitationGroup& group =
        out.groups_[*out.grouping_.document_groups.find(document.path)];
    group.has_document_root = group.has_document_root || document.is_document_root;
    group.cites_all = group.cites_all || document.cites_all;
    for (const std::optional<std::string>& resource : document.resources) {
      if (!resource) {
        group.resources_resolved = false;
        continue;
      }
      std::string file = *resource;
      const std::vector<std::string>* keys = names.find(file);
      if (!keys) {
        // The path as written is tried first and the alias only when it has no keys. `file` then
        // takes the alias's target, so the group lists the file that was found.
        if (const std::string* alias = aliases.find(file)) {
          file = *alias;
          keys = names.find(file);
        }
      }
      if (!keys) {
        group.resources_resolved = false;
        continue;
      }
      for (const std::string& key : *keys)
        group.keys.insert(unicode::to_lower(key));
      group.bibliography_files.push_back(std::move(file));
    }
  }
  // A file that was not found could name further bibliographies, so an unresolved edge leaves its
  // source's group incomplete even if each listed resource was found.
  for (const graph::GraphEdge& edge : graph.unresolved) {
    if (const std::size_t* index = out.grouping_.document_groups.find(edge.source)) {
      out.groups_[*index].resources_resolved = false;
    }
  }
  for (citations::CitationGroup& group : out.groups_) {
    auto& files = group.bibliography_files;
    // Sorting brings equal paths together, which std::unique needs to remove the duplicates.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
      return discovery::compare_paths(a, b) < 0;
    });
    files.erase(std::unique(files.begin(), files.end(),
                            [](const std::string& a, const std::string& b) {
                              return discovery::paths_equal(a, b);
                            }),
                files.end());
  }
  return out;
}

const citations::CitationGroup* ResolvedCitations::group_of(std::string_view path) const {
  const std::size_t* index = grouping_.document_groups.find(path);
  return index ? &groups_[*index] : nullptr;
}

bool ResolvedCitations::is_defined(std::string_view path, std::string_view key) const {
  const citations::CitationGroup* group = group_of(path);
  return group && group->keys.contains(unicode::to_lower(key));
}

std::span<const std::string> ResolvedCitations::entries_for(std::string_view path) const {
  const citations::CitationGroup* group = group_of(path);
  if (!group) return {};
  // The span points into this object's own vector and must not outlive it.
  return group->bibliography_files;
}

bool ResolvedCitations::resources_resolved(std::string_view path) const {
  const citations::CitationGroup* group = group_of(path);
  // False also covers a path without a group, so it does not prove that a bibliography is missing.
  return group && group->resources_resolved;
}

bool ResolvedCitations::has_document_root(std::string_view path) const {
  const citations::CitationGroup* group = group_of(path);
  return group && group->has_document_root;
}

bool ResolvedCitations::cites_all(std::string_view path) const {
  const citations::CitationGroup* group = group_of(path);
  return group && group->cites_all;
}

std::vector<std::string> ResolvedCitations::project_documents(std::string_view path) const {
  const std::size_t* index = grouping_.document_groups.find(path);
  if (!index) return {};
  return groups::members(grouping_, *index);
}

std::vector<std::string> ResolvedCitations::documents(std::string_view bib_path) const {
  // Groups are gathered first and documents picked afterwards, so the result follows the order of
  // `grouping_.paths`, where `group_of[i]` belongs to `paths[i]`.
  std::set<std::size_t> containing;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    for (const std::string& file : groups_[g].bibliography_files) {
      if (discovery::paths_equal(file, bib_path)) {
        containing.insert(g);
        break;
      }
    }
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < grouping_.paths.size(); ++i) {
    if (containing.contains(grouping_.group_of[i])) out.push_back(grouping_.paths[i]);
  }
  return out;
}

} // namespace quorvel::project

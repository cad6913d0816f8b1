/*
 * Turns the labels of single documents into lookups over whole include groups. The collectors
 * reduce each model to name lists, `resolve_labels` merges those lists into one `LabelGroup` per
 * group of joined documents, and the `ResolvedLabels` queries go from a path to its group index
 * and then to the group. A path that was not among the resolved documents gives an empty or false
 * answer.
 */
#include "project/labels.hpp"

#include "discovery/path_components.hpp"
#include "project/command_name.hpp"
#include "semantic/node_walk.hpp"
#include "syntax/latex/nodes.hpp"

#include <algorithm>

namespace quorvel::project {

namespace labels {

namespace {

// `std::unique` drops only neighbouring equals, so the sort has to come first.
void sort_unique(Names& names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

} // namespace

// A key defined twice in one file comes out once, so repeats within a file can't be seen from this
// list.
Names collect_labels(const semantic::SemanticModel& model) {
  Names names;
  names.reserve(model.labels.size());
  for (const auto& label : model.labels)
    names.push_back(label.key);
  sort_unique(names);
  return names;
}

Names collect_refs(const semantic::SemanticModel& model) {
  Names names;
  names.reserve(model.references.size());
  for (const auto& reference : model.references)
    names.push_back(reference.key);
  sort_unique(names);
  return names;
}

Names collect_glossary_keys(const semantic::SemanticModel& model) {
  Names names;
  for (const auto& entry : model.glossary_entries)
    names.push_back(entry.key);
  sort_unique(names);
  return names;
}

} // namespace labels

// Stops at the first match. Steps that leave a node are skipped, so a node is tested once, and a
// `\begin` without a readable name doesn't count.
bool is_document_root(const tree::SyntaxNode& root) {
  using syntax::SyntaxKind;
  semantic::NodeWalk walk(root);
  while (walk.next()) {
    if (!walk.entering()) continue;
    if (walk.kind() == SyntaxKind::BEGIN) {
      const std::optional<std::string> name = syntax::Begin::name(walk.cursor());
      if (name && *name == "document") return true;
    } else if (walk.kind() == SyntaxKind::COMMAND) {
      if (green_command_name(walk.green()) == "documentclass") return true;
    }
  }
  return false;
}

// Works in three passes: group the documents and merge their names, mark groups with unresolved
// includes, then put the file lists in order. The last pass needs the lists complete.
ResolvedLabels resolve_labels(const std::vector<labels::LabelDocument>& documents,
                              const graph::IncludeGraph& graph) {
  ResolvedLabels out;
  std::vector<std::string> paths;
  paths.reserve(documents.size());
  for (const auto& document : documents)
    paths.push_back(document.path);
  out.grouping_ = groups::group_documents(std::move(paths), graph);
  // `groups_` is indexed by the group numbers of `grouping_`, so the two must be filled together
  // and stay in step.
  out.groups_.resize(out.grouping_.group_count);
  for (const labels::LabelDocument& document : documents) {
    // The lookup is dereferenced unchecked: it relies on the grouping having an entry for each
    // path passed in above.
    labels::LabelGroup& group = out.groups_[*out.grouping_.document_groups.find(document.path)];
    group.has_document_root = group.has_document_root || document.is_document_root;
    for (const tree::CompactString& name : document.labels) {
      // With `fig:x` in both `a.tex` and `b.tex` of one group, the entry for `fig:x` holds both
      // paths, which is how a label defined in several files shows.
      group.definitions[name].push_back(document.path);
    }
    for (const tree::CompactString& name : document.references)
      group.references.insert(name);
  }
  // One unresolved include marks the whole group, not just its source file. Edges from files
  // outside `documents` are ignored.
  for (const graph::GraphEdge& edge : graph.unresolved) {
    if (const std::size_t* index = out.grouping_.document_groups.find(edge.source)) {
      out.groups_[*index].includes_resolved = false;
    }
  }
  // Makes the result independent of the order of `documents`. The same path helpers decide order
  // and equality, so spellings they hold equal become neighbours and merge into one.
  for (labels::LabelGroup& group : out.groups_) {
    for (auto& [name, files] : group.definitions) {
      std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return discovery::compare_paths(a, b) < 0;
      });
      files.erase(std::unique(files.begin(), files.end(),
                              [](const std::string& a, const std::string& b) {
                                return discovery::paths_equal(a, b);
                              }),
                  files.end());
    }
  }
  return out;
}

const labels::LabelGroup* ResolvedLabels::group_of(std::string_view path) const {
  const std::size_t* index = grouping_.document_groups.find(path);
  return index ? &groups_[*index] : nullptr;
}

// The span points into this object's own lists, so it must not outlive the object. An unknown path
// and an undefined name both give an empty span.
std::span<const std::string> ResolvedLabels::definitions(std::string_view path,
                                                         std::string_view name) const {
  const labels::LabelGroup* group = group_of(path);
  if (!group) return {};
  const auto it = group->definitions.find(name);
  if (it == group->definitions.end()) return {};
  return it->second;
}

bool ResolvedLabels::is_referenced(std::string_view path, std::string_view name) const {
  const labels::LabelGroup* group = group_of(path);
  return group && group->references.find(name) != group->references.end();
}

// Tells whether the path's group has all its includes resolved, not whether it has several files:
// a lone document without includes gives true.
bool ResolvedLabels::is_in_project(std::string_view path) const {
  const labels::LabelGroup* group = group_of(path);
  return group && group->includes_resolved;
}

bool ResolvedLabels::has_document_root(std::string_view path) const {
  const labels::LabelGroup* group = group_of(path);
  return group && group->has_document_root;
}

std::vector<std::string> ResolvedLabels::project_documents(std::string_view path) const {
  const std::size_t* index = grouping_.document_groups.find(path);
  if (!index) return {};
  return groups::members(grouping_, *index);
}

} // namespace quorvel::project

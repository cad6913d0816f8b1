#pragma once

#include "model/model.hpp"
#include "project/graph.hpp"
#include "project/groups.hpp"
#include "tree/compact_string.hpp"
#include "tree/cursor.hpp"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Labels across the files of a project: documents joined by include edges share one label
// namespace, as LaTeX's one `.aux` file per run makes them.
namespace quorvel::project {

namespace labels {

using Names = std::vector<tree::CompactString>;

struct LabelDocument {
  std::string path;
  Names labels;
  Names references;
  bool is_document_root = false;
};

struct LabelGroup {
  std::unordered_map<tree::CompactString, std::vector<std::string>, tree::CompactStringHash,
                     tree::CompactStringEq>
      definitions;
  std::unordered_set<tree::CompactString, tree::CompactStringHash, tree::CompactStringEq>
      references;
  bool includes_resolved = true;
  bool has_document_root = false;
};

// The names of the model's label definitions, references and glossary keys: sorted by bytes,
// without duplicates.
Names collect_labels(const semantic::SemanticModel& model);
Names collect_refs(const semantic::SemanticModel& model);
Names collect_glossary_keys(const semantic::SemanticModel& model);

} // namespace labels

// The file has `\documentclass` or `\begin{document}` anywhere.
bool is_document_root(const tree::SyntaxNode& root);

class ResolvedLabels {
public:
  std::span<const std::string> definitions(std::string_view path, std::string_view name) const;
  bool is_referenced(std::string_view path, std::string_view name) const;
  bool is_in_project(std::string_view path) const;
  bool has_document_root(std::string_view path) const;
  std::vector<std::string> project_documents(std::string_view path) const;

  const std::vector<labels::LabelGroup>& groups() const { return groups_; }

private:
  friend ResolvedLabels resolve_labels(const std::vector<labels::LabelDocument>&,
                                       const graph::IncludeGraph&);
  const labels::LabelGroup* group_of(std::string_view path) const;
  std::vector<labels::LabelGroup> groups_;
  groups::Grouping grouping_;
};

ResolvedLabels resolve_labels(const std::vector<labels::LabelDocument>& documents,
                              const graph::IncludeGraph& graph);

namespace labels {
inline ResolvedLabels resolve(const std::vector<LabelDocument>& documents,
                              const graph::IncludeGraph& graph) {
  return resolve_labels(documents, graph);
}
} // namespace labels

} // namespace quorvel::project

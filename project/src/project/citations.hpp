#pragma once

#include "project/graph.hpp"
#include "project/groups.hpp"
#include "project/path_map.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Which bibliography files each document of a project can see and which cite keys they define:
// documents joined by includes share their bibliographies, as one LaTeX run does.
namespace quorvel::project {

namespace citations {

// The bibliography resources of one tree (`\bibliography{a,b}`, `\addbibresource{x.bib}` and
// biblatex's `\addglobalbib` and `\addsectionbib`), in
// document order; absent for an argument that is not plain text.
std::vector<std::optional<std::string>>
bibliography_resources(const tree::SyntaxNode& root, std::optional<std::string_view> base);

// A resource name as a path: "bib" appended when the last part has no extension, then
// normalised lexically against the base.
std::string bib_path(std::string_view text, std::optional<std::string_view> base);

struct CitationDocument {
  std::string path;
  std::vector<std::optional<std::string>> resources;
  bool cites_all = false; // `\nocite{*}`
  bool is_document_root = false;
};

struct CitationGroup {
  std::vector<std::string> bibliography_files; // in path order, no duplicates
  std::unordered_set<std::string> keys;        // lower case
  bool resources_resolved = true;
  bool has_document_root = false;
  bool cites_all = false;
};

// Bibliography file path to its entry keys.
using BibliographyNames = PathMap<std::vector<std::string>>;
// A resource path that is no input file to the file found for it elsewhere.
using BibliographyAliases = PathMap<std::string>;

} // namespace citations

class ResolvedCitations {
public:
  bool is_defined(std::string_view path, std::string_view key) const;
  std::span<const std::string> entries_for(std::string_view path) const;
  bool resources_resolved(std::string_view path) const;
  bool has_document_root(std::string_view path) const;
  bool cites_all(std::string_view path) const;
  std::vector<std::string> project_documents(std::string_view path) const;
  // The documents of every group that uses the bibliography file, in path order.
  std::vector<std::string> documents(std::string_view bib_path) const;

  const std::vector<citations::CitationGroup>& groups() const { return groups_; }

private:
  friend ResolvedCitations resolve_citations(const std::vector<citations::CitationDocument>&,
                                             const graph::IncludeGraph&,
                                             const citations::BibliographyNames&,
                                             const citations::BibliographyAliases&);
  const citations::CitationGroup* group_of(std::string_view path) const;
  std::vector<citations::CitationGroup> groups_;
  groups::Grouping grouping_;
};

ResolvedCitations resolve_citations(const std::vector<citations::CitationDocument>& documents,
                                    const graph::IncludeGraph& graph,
                                    const citations::BibliographyNames& names,
                                    const citations::BibliographyAliases& aliases);

namespace citations {
inline ResolvedCitations resolve(const std::vector<CitationDocument>& documents,
                                 const graph::IncludeGraph& graph, const BibliographyNames& names,
                                 const BibliographyAliases& aliases) {
  return resolve_citations(documents, graph, names, aliases);
}
} // namespace citations

} // namespace quorvel::project

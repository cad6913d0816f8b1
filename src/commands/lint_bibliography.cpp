/*
 * Lints BibTeX texts and gathers the entry keys that citations are checked against. For an input,
 * one parse feeds the parse errors, the rule findings and the keys. For files that documents name
 * but the run does not hold, each resource is looked up through `kpsewhich_bib`, and what is found
 * is read for its keys. The sets of known paths and missed searches grow along the way and keep
 * work from being repeated.
 */
#include "commands/lint_bibliography.hpp"

#include "bib/linter/check.hpp"
#include "bib/parse.hpp"
#include "bib/semantic/model.hpp"
#include "discovery/path_components.hpp"
#include "project/file_read.hpp"
#include "project/kpsewhich.hpp"
#include "project/paths.hpp"

#include <set>

namespace quorvel::commands {

namespace {

// Makes `known` treat two spellings as one path whenever `compare_paths` holds them equal.
struct PathLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return discovery::compare_paths(a, b) < 0;
  }
};

// The keys of the entries of a bibliography text, in file order.
std::vector<std::string> bibliography_keys(std::string_view text) {
  const bib::Parse parsed = bib::parse(text);
  // Not const, so that the keys can be moved out of the entries rather than copied.
  bib::semantic::Model model = bib::semantic::Model::build(parsed.syntax());
  std::vector<std::string> keys;
  keys.reserve(model.entries.size());
  for (bib::semantic::Entry& entry : model.entries)
    keys.push_back(std::move(entry.key));
  return keys;
}

} // namespace

BibliographyCheck check_bibliography(std::string_view path, std::string_view text) {
  const bib::Parse parsed = bib::parse(text);
  BibliographyCheck check;
  for (const bib::ParseError& error : parsed.errors) {
    check.findings.push_back(linter::parse_error_diagnostic(path, error));
  }
  const tree::SyntaxNode root = parsed.syntax();
  const bib::semantic::Model model = bib::semantic::Model::build(root);
  std::vector<linter::Finding> rule_findings = bib::linter::check::check(path, root, model);
  check.findings.insert(check.findings.end(), std::make_move_iterator(rule_findings.begin()),
                        std::make_move_iterator(rule_findings.end()));
  std::vector<std::string> keys;
  keys.reserve(model.entries.size());
  for (const bib::semantic::Entry& entry : model.entries)
    keys.push_back(entry.key);
  // Set even when the text has parse errors: the keys are those of the entries the model still
  // holds.
  check.keys = std::move(keys);
  return check;
}

ExtraBibliographies
gather_extra_bibliographies(const std::vector<LintDocument>& documents,
                            const std::vector<project::citations::CitationDocument>& cite_facts) {
  ExtraBibliographies extra;
  std::set<std::string, PathLess> known;
  for (const LintDocument& document : documents)
    known.insert(document.path);
  // Searches that found nothing, by resource and directory: each runs once.
  std::set<std::pair<std::string, std::string>> missed;
  for (const project::citations::CitationDocument& document : cite_facts) {
    const std::string directory = project::paths::parent(document.path);
    const std::optional<std::string_view> base =
        directory.empty() ? std::nullopt : std::optional<std::string_view>(directory);
    for (const std::optional<std::string>& resource : document.resources) {
      if (!resource || known.contains(*resource)) continue;
      // A miss counts for one directory only: `refs.bib` not found from `a` is still searched for
      // from `b`.
      if (missed.contains({*resource, directory})) continue;
      std::optional<std::string> found = project::texmf::kpsewhich_bib(*resource, base);
      if (!found) {
        missed.insert({*resource, directory});
        continue;
      }
      // Recorded before the duplicate check below, so a second name for a file already known still
      // gets its alias.
      if (!discovery::paths_equal(*found, *resource)) {
        extra.aliases.insert_or_assign(*resource, *found);
      }
      // The path is added before the read, so a file that cannot be read is not tried again
      // either.
      if (!known.insert(*found).second) continue;
      const project::files::ReadBytes read = project::files::read_regular_text(*found);
      if (!read.bytes) continue;
      // Read for their keys only: these files are not linted, nor are their errors reported.
      extra.keys.emplace_back(*found, bibliography_keys(*read.bytes));
    }
  }
  return extra;
}

} // namespace quorvel::commands

/*
 * Lints a set of documents together in two parallel stages with a serial stage between them. The
 * first stage checks bibliography files completely and parses LaTeX files into facts that stay in
 * `checks`. The serial stage moves or copies out of those facts what the project data needs, then
 * builds the include graph and resolves labels and citations over it. The last stage runs the
 * rules on each LaTeX document, with its own tree and model and the shared project data. That data
 * must be complete before the last stage starts, as its threads read it through plain pointers.
 */
#include "commands/lint_project_pass.hpp"

#include "commands/lint_bibliography.hpp"
#include "commands/parse_source.hpp"
#include "commands/per_file_pool.hpp"
#include "linter/check.hpp"
#include "model/model.hpp"
#include "project/citations.hpp"
#include "project/graph.hpp"
#include "project/include.hpp"
#include "project/labels.hpp"
#include "project/options.hpp"
#include "project/paths.hpp"
#include "semantic/define/text_facts.hpp"

#include <memory>
#include <variant>

namespace quorvel::commands {

namespace {

// Everything the project needs from one LaTeX document, and what its rule run needs again.
struct LatexFileFacts {
  // What the parse read of the text for the definitions scan, which the rules share.
  std::unique_ptr<semantic::define::TextFacts> text_facts;
  // Moved into the result before the rules run; `output`, `model` and `text_facts` stay in place
  // for the rule run.
  std::vector<linter::Finding> parse_findings;
  parser::ParseOutput output;
  semantic::SemanticModel model;
  std::vector<project::include::IncludeEdgeKey> include_edges;
  project::labels::Names labels;
  project::labels::Names references;
  bool is_document_root = false;
  std::vector<std::optional<std::string>> resources;
  // Absent when the document gives no option facts; it then adds nothing to the project's package
  // options.
  std::optional<project::PackageOptionFacts> option_facts;
};

// A bibliography is finished after the first stage: its findings are final, and only the keys go
// on to citation resolving.
struct BibFileFacts {
  std::vector<linter::Finding> findings;
  std::optional<std::vector<std::string>> keys; // absent when the file's entries are unknown
};

using FileCheck = std::variant<std::unique_ptr<LatexFileFacts>, BibFileFacts>;

// The result is a view into `directory`, so the caller must keep that string alive while using it.
// An empty directory gives no base rather than an empty one.
std::optional<std::string_view> base_of(const std::string& directory) {
  if (directory.empty()) return std::nullopt;
  return directory;
}

// The facts of one document. Standard input has no directory, so no package beside it is read.
FileCheck check_file(const LintDocument& document, const declarations::ResolvedDeclarations& run,
                     project::includer_scan::IncluderIndex& includers) {
  if (!discovery::is_latex(document.kind)) {
    BibliographyCheck bib = check_bibliography(document.path, document.text);
    return BibFileFacts{std::move(bib.findings), std::move(bib.keys)};
  }
  // Held by pointer, so moving a check result about does not move the facts themselves.
  auto facts = std::make_unique<LatexFileFacts>();
  const parser::ParseFlags flags = parse_flags(document.kind);
  // Created before the parse, which receives the pointer and records into it; the rule run later
  // gets the same object.
  facts->text_facts = std::make_unique<semantic::define::TextFacts>(document.text, 0);
  semantic::define::TextFacts* text_facts = facts->text_facts.get();
  facts->output = document.standard_input
                      ? parse_with_local_declarations(document.text, flags, run, text_facts).output
                      : parse_with_local_packages(document.text, document.path, flags, run,
                                                  includers, text_facts);
  // Every document is parsed before any is checked: their text indexes are not held meanwhile.
  text_facts->release_index();
  for (const parser::ParseError& error : facts->output.errors) {
    facts->parse_findings.push_back(linter::parse_error_diagnostic(document.path, error));
  }
  const tree::SyntaxNode root = facts->output.syntax();
  // Built from the finished tree, and before the label, reference and option facts, which are read
  // from the model.
  facts->model = semantic::SemanticModel::build(root, run);
  const std::string directory = project::paths::parent(document.path);
  const std::optional<std::string_view> base = base_of(directory);
  facts->include_edges = project::include::include_edges(root, base);
  facts->labels = project::labels::collect_labels(facts->model);
  facts->references = project::labels::collect_refs(facts->model);
  facts->is_document_root = project::is_document_root(root);
  facts->resources = project::citations::bibliography_resources(root, base);
  facts->option_facts = project::options::extract_option_facts(document.path, root, facts->model);
  return facts;
}

} // namespace

std::vector<linter::Finding> lint_project_pass(const std::vector<LintDocument>& documents,
                                               const declarations::ResolvedDeclarations& run,
                                               ExtraBibliographySearch search) {
  // One index serves all the parses of this pass.
  project::includer_scan::IncluderIndex includers;
  // `checks[i]` belongs to `documents[i]`, which the loops below rely on. The text size serves as
  // the weight of a job.
  std::vector<FileCheck> checks = run_per_file<FileCheck>(
      documents, [&](const LintDocument& document) { return check_file(document, run, includers); },
      [](const LintDocument& document) { return document.text.size(); });

  std::vector<linter::Finding> findings;
  std::vector<project::graph::IncludeFacts> include_facts;
  std::vector<project::labels::LabelDocument> label_facts;
  std::vector<project::citations::CitationDocument> cite_facts;
  project::ResolvedPackageOptions package_options;
  project::citations::BibliographyNames bibliography_names;
  std::vector<std::size_t> latex_documents; // indices into `documents`
  // Walks in document order, whichever job ended first. For a.tex, b.bib and c.tex the result
  // starts with the parse findings of a.tex, all findings of b.bib and the parse findings of
  // c.tex; the rule findings of a.tex and c.tex follow.
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const std::string& path = documents[i].path;
    if (auto* bib = std::get_if<BibFileFacts>(&checks[i])) {
      findings.insert(findings.end(), std::make_move_iterator(bib->findings.begin()),
                      std::make_move_iterator(bib->findings.end()));
      // Unknown keys are left out instead of being entered as an empty list, which would say that
      // the file has no entries.
      if (bib->keys) bibliography_names.insert_or_assign(path, std::move(*bib->keys));
      continue;
    }
    LatexFileFacts& facts = *std::get<std::unique_ptr<LatexFileFacts>>(checks[i]);
    findings.insert(findings.end(), std::make_move_iterator(facts.parse_findings.begin()),
                    std::make_move_iterator(facts.parse_findings.end()));
    include_facts.emplace_back(path, std::move(facts.include_edges));
    // The names are moved out, as the rule run reads labels through the resolved project data and
    // not from these facts.
    label_facts.push_back(
        {path, std::move(facts.labels), std::move(facts.references), facts.is_document_root});
    cite_facts.push_back({path, facts.resources, facts.model.nocite_all, facts.is_document_root});
    if (facts.option_facts) package_options.insert(std::move(*facts.option_facts));
    latex_documents.push_back(i);
  }

  project::citations::BibliographyAliases aliases;
  // Must come after the loop, because the search needs the citation facts of all documents, and
  // before `resolve`, which takes the names and aliases found.
  if (search == ExtraBibliographySearch::On) {
    ExtraBibliographies extra = gather_extra_bibliographies(documents, cite_facts);
    for (auto& [path, keys] : extra.keys)
      bibliography_names.insert_or_assign(path, std::move(keys));
    aliases = std::move(extra.aliases);
  }

  // Labels and citations are both resolved along this graph, so it is built first.
  const project::graph::IncludeGraph graph = project::graph::build_include_graph(include_facts);
  const project::ResolvedLabels labels = project::labels::resolve(label_facts, graph);
  const project::ResolvedCitations citations =
      project::citations::resolve(cite_facts, graph, bibliography_names, aliases);
  // Points to locals of this function; they outlive the parallel run below, which ends before the
  // return.
  const linter::ProjectInputs inputs{&labels, &citations, &package_options};

  // Results are numbered by position in `latex_documents`, not in `documents`: with a.tex, b.bib
  // and c.tex the indices are 0 and 2, and entry 1 holds the findings of c.tex.
  std::vector<std::vector<linter::Finding>> per_document =
      run_per_file<std::vector<linter::Finding>>(
          latex_documents,
          [&](std::size_t i) {
            // Each document is checked on one thread, which alone uses its text facts.
            LatexFileFacts& facts = *std::get<std::unique_ptr<LatexFileFacts>>(checks[i]);
            return linter::check::check(documents[i].path, facts.output.syntax(), facts.model,
                                        inputs, documents[i].text, facts.text_facts.get());
          },
          [&](std::size_t i) { return documents[i].text.size(); });
  for (auto& document_findings : per_document) {
    findings.insert(findings.end(), std::make_move_iterator(document_findings.begin()),
                    std::make_move_iterator(document_findings.end()));
  }
  return findings;
}

} // namespace quorvel::commands

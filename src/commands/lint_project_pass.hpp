#pragma once

#include "commands/lint_document.hpp"
#include "declarations/resolved.hpp"
#include "linter/finding.hpp"

#include <vector>

namespace quorvel::commands {

// Whether the pass looks for the bibliography files that documents name outside the inputs
// (beside the document, on the TeX search paths, through `kpsewhich`). The fixing iterations
// do not.
enum class ExtraBibliographySearch : bool { Off = false, On = true };

// All findings of a set of documents. Every document is parsed once, in parallel; its parse
// errors become findings of rule "parse". From the facts of all LaTeX documents (include edges,
// labels and references, bibliography resources, package options) the project data is built
// once; then every LaTeX rule runs over every LaTeX document, in parallel, with that data.
// The output holds the parse findings of the documents in document order, then the rule
// findings of the documents in document order.
std::vector<linter::Finding>
lint_project_pass(const std::vector<LintDocument>& documents,
                  const declarations::ResolvedDeclarations& run,
                  ExtraBibliographySearch search = ExtraBibliographySearch::On);

} // namespace quorvel::commands

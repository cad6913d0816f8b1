#pragma once

#include "commands/lint_document.hpp"
#include "declarations/resolved.hpp"
#include "linter/finding.hpp"

#include <vector>

namespace quorvel::commands {

// All findings of a set of documents, in document order. Each LaTeX document is parsed with the
// run's declarations and its own; its parse errors become findings of rule "parse", and every
// LaTeX rule runs over it. The documents are linted one by one, in parallel: the rules that need
// the data of the whole project (labels, citations, package options) report nothing yet.
// BibTeX documents are read and give no findings yet.
std::vector<linter::Finding> lint_project_pass(const std::vector<LintDocument>& documents,
                                               const declarations::ResolvedDeclarations& run);

} // namespace quorvel::commands

#pragma once

#include "bib/semantic/model.hpp"
#include "linter/finding.hpp"
#include "tree/cursor.hpp"

#include <string_view>
#include <vector>

// The BibTeX linter's entry points.
namespace quorvel::bib::linter {

// Parses a `.bib` text and lints it: its parse errors first, in order, as findings of "parse"
// (never suppressed), then the findings of `check::check`.
std::vector<::quorvel::linter::Finding> check_text(std::string_view path, std::string_view text);

namespace check {

// Runs the 11 BibTeX rules over one file: node hooks in one preorder walk, then file hooks, each
// in registry order. Drops the findings that `@comment` directives suppress (never those of the
// two suppression rules), stamps the path on the rest and sorts them by start, end and rule id.
// Every rule runs whatever the selection; the callers drop the findings of disabled rules.
std::vector<::quorvel::linter::Finding> check(std::string_view path, const tree::SyntaxNode& root,
                                              const semantic::Model& model);

} // namespace check

} // namespace quorvel::bib::linter

#pragma once

#include "linter/context.hpp"
#include "linter/finding.hpp"
#include "linter/registry.hpp"
#include "linter/suppression.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace quorvel::semantic::define {
class TextFacts;
}

namespace quorvel::linter::check {

// Runs the rules of an index over one document: one preorder walk over nodes and tokens that
// hands each element to the rules listing its kind and to every visitor, then the document
// hooks. Drops the findings that in-source directives suppress (never those of the two
// suppression rules), stamps the path on the rest and sorts them by start, end and rule id
// (stably). Never fails. `text`, the document's text when the caller holds it, spares the
// rules building it from the tree; `facts` about it, what the parse read (see LintContext).
std::vector<Finding> check_with_rules(const rules::RuleIndex& index, std::string_view path,
                                      const tree::SyntaxNode& root,
                                      const semantic::SemanticModel& model,
                                      ProjectInputs project = {},
                                      std::optional<std::string_view> text = std::nullopt,
                                      semantic::define::TextFacts* facts = nullptr);

// The same with the index of all rules.
std::vector<Finding> check(std::string_view path, const tree::SyntaxNode& root,
                           const semantic::SemanticModel& model, ProjectInputs project = {},
                           std::optional<std::string_view> text = std::nullopt,
                           semantic::define::TextFacts* facts = nullptr);

// Drops the suppressed findings, keeping those of `inert-suppression` and
// `deprecated-suppression-syntax`; the rest keep their order.
void retain_unsuppressed(std::vector<Finding>& findings, const LintSuppressions& suppressions);

// The order of findings within one document: start, end, then rule id byte-wise.
bool finding_before(const Finding& a, const Finding& b);

} // namespace quorvel::linter::check

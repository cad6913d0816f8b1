/*
 * Lets the registry create the BibTeX rules without seeing their classes. The caller owns the rule
 * it gets. A new rule needs a declaration here and a place in the registry's factory table that
 * matches the shared table's order.
 */
#pragma once

#include "bib/linter/rule.hpp"

#include <memory>

// One constructor per BibTeX rule, each defined in the rule's own file.
namespace quorvel::bib::linter::rules {

std::unique_ptr<BibLintRule> make_duplicate_key();
std::unique_ptr<BibLintRule> make_deprecated_suppression_syntax();
std::unique_ptr<BibLintRule> make_inert_suppression();
std::unique_ptr<BibLintRule> make_missing_required_field();
std::unique_ptr<BibLintRule> make_unknown_field();
std::unique_ptr<BibLintRule> make_empty_field();
std::unique_ptr<BibLintRule> make_duplicate_field();
std::unique_ptr<BibLintRule> make_unused_string();
std::unique_ptr<BibLintRule> make_undefined_string();
std::unique_ptr<BibLintRule> make_title_capitalization();
std::unique_ptr<BibLintRule> make_encoding_hints();

} // namespace quorvel::bib::linter::rules

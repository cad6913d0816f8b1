#pragma once

#include "linter/rule.hpp"

#include <memory>

// The constructors of the rules that exist, one per rule file; the registry table points to
// them.
namespace quorvel::linter::rules {

std::unique_ptr<LintRule> make_deprecated_suppression_syntax();
std::unique_ptr<LintRule> make_inert_suppression();
std::unique_ptr<LintRule> make_duplicate_label();
std::unique_ptr<LintRule> make_undefined_ref();
std::unique_ptr<LintRule> make_unreferenced_label();
std::unique_ptr<LintRule> make_undefined_citation();
std::unique_ptr<LintRule> make_duplicate_package();
std::unique_ptr<LintRule> make_missing_provides();
std::unique_ptr<LintRule> make_unknown_option();

} // namespace quorvel::linter::rules

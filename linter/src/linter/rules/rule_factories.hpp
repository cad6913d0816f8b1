#pragma once

#include "linter/rule.hpp"

#include <memory>

// The constructors of the rules that exist, one per rule file; the registry table points to
// them.
namespace quorvel::linter::rules {

std::unique_ptr<LintRule> make_deprecated_suppression_syntax();
std::unique_ptr<LintRule> make_inert_suppression();

} // namespace quorvel::linter::rules

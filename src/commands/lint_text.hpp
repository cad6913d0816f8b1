#pragma once

#include "declarations/resolved.hpp"
#include "linter/finding.hpp"

#include <string_view>
#include <vector>

namespace quorvel::commands {

// Lints one LaTeX text on its own, as the fix pass does: the two-pass parse with the run's
// declarations, then the rules that can fix, without project data. Parse errors give no
// findings here.
std::vector<linter::Finding> lint_text(std::string_view path, std::string_view text, bool at_letter,
                                       bool dtx, const declarations::ResolvedDeclarations& run);

} // namespace quorvel::commands

#pragma once

#include "declarations/resolved.hpp"
#include "linter/finding.hpp"
#include "parser/parse_flags.hpp"

#include <string_view>
#include <vector>

namespace quorvel::commands {

// Lints one LaTeX text on its own, as the fix pass does: the two-pass parse with the run's
// declarations and those of the local packages it loads, then the rules that can fix, without
// project data. Parse errors give no findings here.
std::vector<linter::Finding> lint_text(std::string_view path, std::string_view text,
                                       parser::ParseFlags flags,
                                       const declarations::ResolvedDeclarations& run);

} // namespace quorvel::commands

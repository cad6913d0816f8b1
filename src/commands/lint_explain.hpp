#pragma once

#include <string_view>

namespace quorvel::commands {

// `lint --explain ID`: the rule's documentation on standard output (status 0), or, for an id
// that no linter knows, "quorvel: unknown lint rule `{}`" and the list of known rules on
// standard error (status 2). Reads no configuration and no file.
int run_lint_explain(std::string_view id);

} // namespace quorvel::commands

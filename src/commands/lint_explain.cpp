/*
 * Prints one rule's documentation, asking `linter::rules` first and `bib::linter::rules` only when
 * the first does not know the id.
 */
#include "commands/lint_explain.hpp"

#include "bib/linter/rules/registry.hpp"
#include "commands/write_all.hpp"
#include "linter/explain.hpp"
#include "linter/registry.hpp"

#include <fmt/format.h>
#include <unistd.h>

namespace quorvel::commands {

int run_lint_explain(std::string_view id) {
  std::optional<std::string> text = linter::rules::explain(id);
  if (!text) text = bib::linter::rules::explain(id);
  if (!text) {
    write_all(STDERR_FILENO, fmt::format("quorvel: unknown lint rule `{}`\nknown rules: {}\n", id,
                                         fmt::join(linter::rules::all_rule_ids(), ", ")));
    return 2;
  }
  // `write_all` returns an error text, empty on success. Status 1 keeps a failed write apart from
  // the 2 of an unknown id.
  if (std::string error = write_all(STDOUT_FILENO, *text); !error.empty()) {
    write_all(STDERR_FILENO, fmt::format("quorvel: cannot write stdout: {}\n", error));
    return 1;
  }
  return 0;
}

} // namespace quorvel::commands

#pragma once

#include "cli/cli.hpp"
#include "declarations/resolved.hpp"
#include "discovery/exclude_matcher.hpp"
#include "discovery/file_kind.hpp"
#include "linter/selection.hpp"

#include <filesystem>
#include <vector>

// The two roads of `lint` after the set-up: one document from standard input, or the files
// under the paths (fixed first with `--fix`). Each returns the exit status: 1 when findings
// remain or a step failed, else 0.
namespace quorvel::commands {

struct LintSettings {
  linter::RuleSelection selection;
  declarations::ResolvedDeclarations declarations;
  cli::OutputFormat output = cli::OutputFormat::Pretty;
  cli::ColorMode color = cli::ColorMode::Auto;
};

// Lints standard input as "<stdin>"; `kind` comes from `--stdin-filepath`. `--fix` does
// nothing here: there is no file to write.
int run_lint_stdin(const LintSettings& settings, discovery::FileKind kind);

// Lints the discovered files; with `fix`, fixes them first.
int run_lint_files(const std::vector<std::filesystem::path>& paths,
                   const discovery::ExcludeMatcher& matcher, bool fix, bool unsafe_fixes,
                   const LintSettings& settings);

// Whether the human lint output (on standard error) is coloured: `always`, `never`, or with
// `auto` when standard error is a terminal and `NO_COLOR` is unset.
bool lint_colour(cli::ColorMode mode);

} // namespace quorvel::commands

#pragma once

#include "cli/cli.hpp"

namespace quorvel::app {

// One entry per subcommand: runs its set-up steps and its driver, and returns the exit status.
int dispatch_format(const cli::Cli& cli, const cli::Format& options);
int dispatch_lint(const cli::Cli& cli, const cli::Lint& options);
int dispatch_parse(const cli::Cli& cli, const cli::Parse& options);
int dispatch_lsp(const cli::Cli& cli);
int dispatch_inverse_search(const cli::Cli& cli, const cli::InverseSearch& options);
int dispatch_init(const cli::Cli& cli, const cli::Init& options);
int dispatch_debug(const cli::Cli& cli, const cli::Debug& options);

} // namespace quorvel::app

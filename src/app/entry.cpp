#include "app/entry.hpp"

#include "app/dispatch.hpp"
#include "base/overloaded.hpp"
#include "cli/cli.hpp"

#include <csignal>
#include <variant>

namespace quorvel::app {

int run(int argc, char** argv) {
  // A closed standard output must give a write error that is reported, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);

  const cli::CommandLine line = cli::parse_command_line(argc, argv);
  if (!line.cli) return line.exit_status;
  const cli::Cli& cli = *line.cli;
  // One handler per subcommand: a subcommand without one does not compile.
  return std::visit(
      base::Overloaded{
          [&](const cli::Format& options) { return dispatch_format(cli, options); },
          [&](const cli::Lint& options) { return dispatch_lint(cli, options); },
          [&](const cli::Parse& options) { return dispatch_parse(cli, options); },
          [&](const cli::Lsp&) { return dispatch_lsp(cli); },
          [&](const cli::InverseSearch& options) { return dispatch_inverse_search(cli, options); },
          [&](const cli::Init& options) { return dispatch_init(cli, options); },
          [&](const cli::Debug& options) { return dispatch_debug(cli, options); },
      },
      cli.command);
}

} // namespace quorvel::app

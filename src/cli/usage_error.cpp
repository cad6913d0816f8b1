#include "cli/cli.hpp"
#include "cli/definition.hpp"
#include "cli/help.hpp"

#include <cstdio>

namespace quorvel::cli {

int subcommand_usage_error(std::string_view subcommand, UsageErrorKind /*kind*/,
                           std::string_view message) {
  // Both kinds end with the parser's usage status; the kind names what was wrong for readers of
  // the call.
  constexpr int kUsageErrorStatus = 2;
  CommandPath path{&root_command()};
  if (const CommandSpec* command = root_command().find_child(subcommand)) path.push_back(command);
  const std::string text = render_usage_error(path, message);
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  return kUsageErrorStatus;
}

} // namespace quorvel::cli

#pragma once

#include "cli/cli.hpp"
#include "cli/help.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli {

// What the argument parser matched, before it becomes a `Cli`: the chosen command with the
// commands above it, and the texts given for each argument.
struct Matches {
  CommandPath path; // the top level first
  // By argument id, in command-line order; a flag has one empty text per occurrence. Only the
  // arguments that were given appear.
  std::map<std::string, std::vector<std::string>, std::less<>> values;
};

// The argument of that id among the chosen command's and the global arguments.
const OptionSpec* find_argument(const CommandPath& path, std::string_view id);

// The first given text that its argument's kind refuses, as the usage message; nothing when
// every text is accepted.
std::optional<std::string> check_values(const Matches& matches);

// Builds the record. The chosen command must be one that runs (not the top level, `debug` or
// `help`), and the values must have passed `check_values`; arguments not given take their
// defaults.
Cli to_cli(const Matches& matches);

} // namespace quorvel::cli

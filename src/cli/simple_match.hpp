#pragma once

#include "cli/matches.hpp"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel::cli {

// Matches the common command lines without CLI11, whose set-up for the chosen command costs
// more than the rest of a small run's command line: a subcommand without subcommands of its
// own, then only values that do not start with "-", flags by their long names, and options by
// their long names with such a value in the next argument. Nothing when the arguments (without
// the invocation name) need more than that, or when the command has an argument that such a
// line could leave out or an option it names has a relation to another argument; CLI11 then
// matches them. Where it answers, the matches are those CLI11 gives.
std::optional<Matches> match_simple(std::span<const std::string> arguments);

// What CLI11 matches for the arguments (without the invocation name); nothing for a line that
// it refuses or that asks for help or the version. Defined beside the rest of the CLI11 use, in
// cli.cpp, so that tests can hold the two matchers against each other.
std::optional<Matches> match_with_cli11(std::vector<std::string> arguments);

} // namespace quorvel::cli

#pragma once

#include "cli/definition.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace quorvel::cli {

// Positional values that the argument parser must not see, because they may look like options:
// everything after "--", and the trailing values of a command that takes them (from its first
// value on). Indices are into the arguments without the invocation name: the parser is given
// `arguments[0, parser_end)`, and `arguments[values_begin, end)` are the values of `command`'s
// positional argument, taken verbatim. A "--" between the two belongs to neither.
struct VerbatimValues {
  std::size_t parser_end = 0;
  std::size_t values_begin = 0;
  const CommandSpec* command = nullptr;
};

// Follows the command line down the commands of the definition, skipping the values of known
// options, until it meets "--", or until a command with trailing values meets its first value
// (a positional value or an option that the command does not know). Nothing when neither
// happens.
std::optional<VerbatimValues> find_verbatim_values(std::span<const std::string> arguments,
                                                   const CommandSpec& root);

} // namespace quorvel::cli

#pragma once

#include "cli/definition.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::cli {

// A command and the commands above it, the top level first.
using CommandPath = std::vector<const CommandSpec*>;

// The short help (`-h`: first paragraphs, value names only) or the long help (`--help`: every
// paragraph and the help text of each value).
enum class HelpLength { Short, Long };

// The help screen of the last command of the path: its description, usage line, visible
// subcommands, positional arguments, options (its own, then the global ones), then `-h`/`--help`
// and, at the top level, `-V`/`--version`.
std::string render_help(const CommandPath& path, HelpLength length);

// "Usage: quorvel format [OPTIONS] [PATHS]..."
std::string render_usage(const CommandPath& path);

// A usage error as the parser prints it: the message, the command's usage line and a pointer to
// the help.
std::string render_usage_error(const CommandPath& path, std::string_view message);

} // namespace quorvel::cli

/*
 * Walks the arguments once from left to right, keeping track of the command reached so far, to
 * find where the parser has to stop. An argument is tried as "--", a long option, a cluster of
 * short options, a subcommand and finally a value, in that order. Separate values of known options
 * are stepped over, so one that reads "--" or like a subcommand is not mistaken for it. The result
 * points into the definition, which must outlive it.
 */
#include "cli/verbatim.hpp"

#include <algorithm>
#include <string_view>

namespace quorvel::cli {

namespace {

bool has_trailing(const CommandSpec& command) {
  return std::any_of(command.options.begin(), command.options.end(),
                     [](const OptionSpec& option) { return option.form == Form::Trailing; });
}

// The options in force at a command: its own and the global ones.
template <class Match>
const OptionSpec* find_option(const CommandSpec& command, const CommandSpec& root, Match match) {
  // The command's own options come first and so win over a global one of the same name.
  for (const OptionSpec& option : command.options) {
    if (!option.positional() && match(option)) return &option;
  }
  for (const OptionSpec& option : root.options) {
    if (option.global && match(option)) return &option;
  }
  return nullptr;
}

const OptionSpec* find_long(const CommandSpec& command, const CommandSpec& root,
                            std::string_view name) {
  return find_option(command, root, [name](const OptionSpec& option) {
    return option.long_name == name ||
           (!option.hidden_alias.empty() && option.hidden_alias == name);
  });
}

const OptionSpec* find_short(const CommandSpec& command, const CommandSpec& root, char name) {
  return find_option(command, root, [name](const OptionSpec& option) {
    return option.short_name != '\0' && option.short_name == name;
  });
}

// The parser's own flags, known everywhere.
bool is_builtin_long(std::string_view name) {
  return name == "help" || name == "version";
}
bool is_builtin_short(char name) {
  return name == 'h' || name == 'V';
}

} // namespace

std::optional<VerbatimValues> find_verbatim_values(std::span<const std::string> arguments,
                                                   const CommandSpec& root) {
  const CommandSpec* command = &root;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Looked up again for each argument, because the previous one may have moved `command` to a
    // subcommand.
    const bool trailing = has_trailing(*command);
    // For `a -- -b` the parser ends at 1 and the values begin at 2. A final "--" gives an empty
    // range of values.
    if (argument == "--") return VerbatimValues{i, i + 1, command};
    if (argument.size() > 2 && argument.starts_with("--")) {
      const std::string_view body = argument.substr(2);
      const std::size_t equals = body.find('=');
      // Without "=", `equals` is `npos` and the whole body is the name, so `--wrap` and
      // `--wrap=reflow` both give `wrap`.
      const std::string_view name = body.substr(0, equals);
      if (const OptionSpec* option = find_long(*command, root, name)) {
        // If the value is absent at the end of the line, the index passes the end and the loop
        // stops.
        if (option->takes_value() && equals == std::string_view::npos) ++i;
        continue;
      }
      // Help and version flags stay with the parser even where trailing values are accepted.
      if (trailing && !is_builtin_long(name)) return VerbatimValues{i, i, command};
      continue;
    }
    if (argument.size() > 1 && argument.front() == '-') {
      // A cluster of short options; the first one that takes a value ends it.
      for (std::size_t at = 1; at < argument.size(); ++at) {
        const OptionSpec* option = find_short(*command, root, argument[at]);
        if (!option && !is_builtin_short(argument[at])) {
          if (trailing) return VerbatimValues{i, i, command};
          break;
        }
        if (option && option->takes_value()) {
          // An option that ends the cluster has its value in the next argument; otherwise the
          // remaining characters are the value and must not be read as options.
          if (at + 1 == argument.size()) ++i;
          break;
        }
      }
      continue;
    }
    if (const CommandSpec* child = command->find_child(argument)) {
      command = child;
      continue;
    }
    // Without trailing values a positional stays with the parser, and the walk goes on in case
    // "--" follows.
    if (trailing) return VerbatimValues{i, i, command};
  }
  return std::nullopt;
}

} // namespace quorvel::cli

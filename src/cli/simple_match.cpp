#include "cli/simple_match.hpp"

#include "cli/definition.hpp"

#include <string_view>

namespace quorvel::cli {

namespace {

// The option of `owner` with that long name (or hidden alias), if any.
const OptionSpec* option_named(const CommandSpec& owner, std::string_view name) {
  for (const OptionSpec& option : owner.options) {
    if (option.positional()) continue;
    if (option.long_name == name || (!option.hidden_alias.empty() && option.hidden_alias == name))
      return &option;
  }
  return nullptr;
}

} // namespace

std::optional<Matches> match_simple(std::span<const std::string> arguments) {
  if (arguments.empty()) return std::nullopt;
  const CommandSpec& root = root_command();
  const CommandSpec* command = root.find_child(arguments.front());
  if (command == nullptr || command->is_help || command->subcommand_count != 0 ||
      command->subcommand_required) {
    return std::nullopt;
  }
  const OptionSpec* positional = nullptr;
  for (const OptionSpec& option : command->options) {
    if (option.required) return std::nullopt;
    if (!option.positional()) continue;
    if (positional != nullptr || option.form == Form::Trailing) return std::nullopt;
    positional = &option;
  }

  Matches out{CommandPath{&root, command}, {}};
  const auto plain_value = [](const std::string& text) {
    return !text.empty() && text.front() != '-';
  };
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (plain_value(argument)) {
      if (positional == nullptr) return std::nullopt;
      std::vector<std::string>& texts = out.values[std::string(positional->id)];
      if (positional->form == Form::Positional && !texts.empty()) return std::nullopt;
      texts.push_back(argument);
      continue;
    }
    // "--name" only: no short names, no attached value, no "--".
    const std::string_view text(argument);
    if (text.size() < 3 || text[1] != '-' || text.find('=') != std::string_view::npos)
      return std::nullopt;
    const std::string_view name = text.substr(2);
    // The command's own argument first, then a global one, as CLI11 looks them up.
    const OptionSpec* option = option_named(*command, name);
    if (option == nullptr) option = option_named(root, name);
    if (option == nullptr || !option->conflicts_with.empty() || !option->needs.empty())
      return std::nullopt;
    std::vector<std::string>& texts = out.values[std::string(option->id)];
    if (option->form == Form::Flag) {
      texts.emplace_back();
    } else if (option->form == Form::Once || option->form == Form::Repeatable) {
      // The value in the next argument; one that is empty or starts with "-" is left to CLI11.
      if (i + 1 == arguments.size() || !plain_value(arguments[i + 1])) return std::nullopt;
      texts.push_back(arguments[++i]);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

} // namespace quorvel::cli

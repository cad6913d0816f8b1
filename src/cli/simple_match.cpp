#include "cli/simple_match.hpp"

#include "cli/definition.hpp"

#include <string_view>

namespace quorvel::cli {

namespace {

// The flag of `owner` with that long name (or hidden alias), if any.
const OptionSpec* flag_named(const CommandSpec& owner, std::string_view name) {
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
  for (const std::string& argument : arguments.subspan(1)) {
    if (argument.empty()) return std::nullopt;
    if (argument.front() != '-') {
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
    // The command's own flag first, then a global one, as CLI11 looks them up.
    const OptionSpec* flag = flag_named(*command, name);
    if (flag == nullptr) flag = flag_named(root, name);
    if (flag == nullptr || flag->form != Form::Flag || !flag->conflicts_with.empty() ||
        !flag->needs.empty()) {
      return std::nullopt;
    }
    out.values[std::string(flag->id)].emplace_back();
  }
  return out;
}

} // namespace quorvel::cli

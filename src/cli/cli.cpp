// The command line over CLI11, which only matches arguments here: the definition, the checks of
// values, the help screens and the messages are ours (definition.cpp, values.cpp, help.cpp).
// CLI11 is header-only and slow to compile, so this is the only file that includes it.
#include "cli/cli.hpp"

#include "cli/definition.hpp"
#include "cli/help.hpp"
#include "cli/matches.hpp"
#include "cli/simple_match.hpp"
#include "cli/verbatim.hpp"

// CLI11 includes <iostream> for helpers this program never calls (its `exit`, its timers, the
// warnings of deprecated options), and with libstdc++ that header gives the including file a
// static stream initialiser: at every start it would construct the eight standard streams and
// the classic locale with all its facets, code and data spread over a dozen pages that no
// run otherwise touches. Nothing here writes to the standard streams, so CLI11 gets only their
// declarations; a string stream that CLI11 makes still sets the locale up on its first use.
#include <istream>
#include <ostream>
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
namespace std {
extern ostream cout;
extern ostream cerr;
} // namespace std
#endif

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace quorvel::cli {

namespace {

constexpr int kUsageErrorStatus = 2;

// Thrown by the `-h`/`--help` flags as soon as they are met.
struct HelpRequest {
  CommandPath path;
  HelpLength length;
};

// Thrown by `-V`/`--version` at the top level.
struct VersionRequest {};

// A usage error that we detect while CLI11 matches (the version asked after a subcommand).
struct EarlyUsageError {
  std::string message;
};

// CLI11 reads `--name=` (nothing after the `=`) as if no value were attached and takes the
// next argument as the value, so `--exclude= src` would swallow `src`. Such an argument is
// handed over with this stand-in value instead, which the matches turn back into the empty
// value that the checks then refuse.
constexpr std::string_view kEmptyValue = "\x1F(empty value)\x1F";

void mark_empty_values(std::vector<std::string>& arguments, std::size_t parser_end) {
  for (std::size_t i = 0; i < parser_end; ++i) {
    std::string& argument = arguments[i];
    if (argument == "--") return;
    if (argument.size() > 3 && argument.starts_with("--") && argument.back() == '=' &&
        argument.find('=') == argument.size() - 1) {
      argument += kEmptyValue;
    }
  }
}

// One command of the definition with its CLI11 counterpart and the counterparts of its
// arguments.
struct BoundCommand {
  CommandPath path;
  CLI::App* app = nullptr;
  std::vector<std::pair<const OptionSpec*, CLI::Option*>> options;
};

std::string option_names(const OptionSpec& option) {
  if (option.positional()) return std::string(option.value_name);
  std::string names;
  if (option.short_name != '\0') names = std::string{'-', option.short_name, ','};
  names += "--" + std::string(option.long_name);
  if (!option.hidden_alias.empty()) names += ",--" + std::string(option.hidden_alias);
  return names;
}

// The command definition handed to CLI11: matching only, every value kept as text.
class Definition {
public:
  Definition() {
    app_.set_help_flag(); // ours instead, with a short and a long form
    app_.fallthrough();   // before any subcommand: global options work after one
    bind(app_, CommandPath{&root_command()});
  }
  Definition(const Definition&) = delete;
  Definition& operator=(const Definition&) = delete;

  CLI::App& app() { return app_; }

  // The commands that the parser entered, the top level first.
  const BoundCommand& innermost() const {
    const BoundCommand* current = &bound_.front();
    while (true) {
      const std::vector<CLI::App*> chosen = current->app->get_subcommands();
      if (chosen.empty()) return *current;
      current = &bound_of(chosen.front());
    }
  }

  // The texts given for the arguments of the chosen command and the global options.
  Matches matches() const {
    const BoundCommand& chosen = innermost();
    Matches out{chosen.path, {}};
    collect(bound_.front(), out);
    if (&chosen != &bound_.front()) collect(chosen, out);
    return out;
  }

private:
  void bind(CLI::App& app, const CommandPath& path) {
    const CommandSpec& command = *path.back();
    BoundCommand bound{path, &app, {}};
    app.add_flag_callback("-h",
                          [path] {
                            throw HelpRequest{path, HelpLength::Short};
                          })
        ->trigger_on_parse();
    app.add_flag_callback("--help",
                          [path] {
                            throw HelpRequest{path, HelpLength::Long};
                          })
        ->trigger_on_parse();
    if (path.size() == 1) bind_version(app);
    for (const OptionSpec& option : command.options) {
      // Trailing values never reach CLI11 (see `find_verbatim_values`).
      if (option.form == Form::Trailing) continue;
      bound.options.emplace_back(&option, add_option(app, option));
    }
    bind_relations(bound);
    bound_.push_back(std::move(bound));
    if (command.subcommand_count == 0) return;
    // At most one subcommand per level: once one is chosen, its name and its siblings' names
    // are ordinary values (a file may be called `init`).
    app.require_subcommand(0, 1);
    for (const CommandSpec& child : command.children()) {
      CLI::App* sub = app.add_subcommand(std::string(child.name), std::string(child.about));
      CommandPath child_path = path;
      child_path.push_back(&child);
      // A subcommand's arguments are bound when the parser enters it, before it reads any of
      // them: a run enters one or two of the commands, and binding all of them cost more than
      // the rest of the command line's work. The settings that a subcommand copies from its
      // parent are set by then, as they were when it was created.
      sub->preparse_callback(
          [this, sub, child_path = std::move(child_path)](std::size_t) { bind(*sub, child_path); });
    }
  }

  void bind_version(CLI::App& app) {
    CLI::App* top = &app;
    app.add_flag_callback("-V,--version",
                          [top] {
                            // With fallthrough, a subcommand hands it up to here.
                            if (!top->get_subcommands().empty()) {
                              throw EarlyUsageError{
                                  "unexpected argument '--version': it is accepted only before "
                                  "the subcommand"};
                            }
                            throw VersionRequest{};
                          })
        ->trigger_on_parse();
  }

  static CLI::Option* add_option(CLI::App& app, const OptionSpec& option) {
    const std::string names = option_names(option);
    CLI::Option* added = nullptr;
    switch (option.form) {
    case Form::Flag:
      added = app.add_flag(names)->disable_flag_override();
      break;
    case Form::Once:
      added = app.add_option(names)->expected(1)->take_last();
      break;
    case Form::Repeatable:
      added = app.add_option(names)->expected(1)->allow_extra_args(false)->multi_option_policy(
          CLI::MultiOptionPolicy::TakeAll);
      break;
    case Form::Positional:
      added = app.add_option(names)->expected(1);
      break;
    case Form::PositionalList:
    case Form::Trailing:
      added = app.add_option(names)->expected(0, -1)->allow_extra_args();
      break;
    }
    if (option.takes_value()) added->type_name(std::string(option.value_name));
    if (option.required) added->required();
    return added;
  }

  static void bind_relations(const BoundCommand& bound) {
    const auto find = [&](std::string_view id) -> CLI::Option* {
      for (const auto& [spec, option] : bound.options) {
        if (spec->id == id) return option;
      }
      return nullptr;
    };
    for (const auto& [spec, option] : bound.options) {
      if (CLI::Option* other = find(spec->conflicts_with)) option->excludes(other);
      if (CLI::Option* other = find(spec->needs)) option->needs(other);
    }
  }

  const BoundCommand& bound_of(const CLI::App* app) const {
    for (const BoundCommand& bound : bound_) {
      if (bound.app == app) return bound;
    }
    return bound_.front();
  }

  static void collect(const BoundCommand& bound, Matches& out) {
    for (const auto& [spec, option] : bound.options) {
      if (option->count() == 0) continue;
      std::vector<std::string>& texts = out.values[std::string(spec->id)];
      if (spec->takes_value()) {
        texts = option->results();
        for (std::string& text : texts) {
          if (text == kEmptyValue) text.clear();
        }
      } else {
        texts.assign(option->count(), std::string());
      }
    }
  }

  CLI::App app_{std::string(kDescription), std::string(kProgramName)};
  std::vector<BoundCommand> bound_;
};

CommandLine finish(std::FILE* stream, const std::string& text, int status) {
  errno = 0;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
  if (!written && stream == stdout) {
    // Help or version text that did not arrive is a failure, never a success.
    const int error = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "quorvel: cannot write stdout: %s\n",
                 std::system_category().message(error).c_str());
    return CommandLine{std::nullopt, 1};
  }
  return CommandLine{std::nullopt, status};
}

std::string version_text() {
  return std::string(kProgramName) + " " + std::string(kVersion) + "\n";
}

CommandLine usage_error(const CommandPath& path, std::string_view message) {
  return finish(stderr, render_usage_error(path, message), kUsageErrorStatus);
}

// `quorvel help [COMMAND]...`: the long help of the named command below the help's parent.
CommandLine answer_help_command(const Matches& matches) {
  CommandPath target(matches.path.begin(), matches.path.end() - 1);
  if (auto names = matches.values.find("command"); names != matches.values.end()) {
    for (const std::string& name : names->second) {
      const CommandSpec* child = target.back()->find_child(name);
      if (!child) return usage_error(matches.path, "unrecognized subcommand '" + name + "'");
      target.push_back(child);
    }
  }
  return finish(stdout, render_help(target, HelpLength::Long), 0);
}

// Hands the values that CLI11 did not see to the chosen command's positional argument.
std::optional<std::string> add_positional_values(Matches& matches, const CommandSpec& owner,
                                                 const std::vector<std::string>& values) {
  const auto unexpected = [](const std::string& value) {
    return "unexpected argument '" + value + "'";
  };
  if (&owner != matches.path.back()) return unexpected(values.front());
  for (const OptionSpec& option : owner.options) {
    if (!option.positional()) continue;
    std::vector<std::string>& texts = matches.values[std::string(option.id)];
    texts.insert(texts.end(), values.begin(), values.end());
    if (option.form == Form::Positional && texts.size() > 1) return unexpected(texts[1]);
    return std::nullopt;
  }
  return unexpected(values.front());
}

} // namespace

std::optional<Matches> match_with_cli11(std::vector<std::string> arguments) {
  mark_empty_values(arguments, arguments.size());
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  Definition definition;
  try {
    definition.app().parse(reversed);
  } catch (...) {
    return std::nullopt;
  }
  return definition.matches();
}

CommandLine parse_command_line(int argc, const char* const* argv) {
  const CommandPath top{&root_command()};
  if (argc <= 1) return finish(stderr, render_help(top, HelpLength::Short), kUsageErrorStatus);

  std::vector<std::string> arguments(argv + 1, argv + argc);
  // The version alone, as tools and editors ask for it, needs no matching.
  if (arguments.size() == 1 && (arguments[0] == "--version" || arguments[0] == "-V"))
    return finish(stdout, version_text(), 0);
  const std::optional<VerbatimValues> verbatim = find_verbatim_values(arguments, root_command());
  const std::size_t parser_end = verbatim ? verbatim->parser_end : arguments.size();
  std::optional<Matches> simple;
  if (!verbatim) simple = match_simple(arguments);
  Matches matches;
  if (simple) {
    matches = std::move(*simple);
  } else {
    mark_empty_values(arguments, parser_end);
    // CLI11 takes the arguments in reverse order.
    std::vector<std::string> reversed(arguments.rend() - static_cast<std::ptrdiff_t>(parser_end),
                                      arguments.rend());

    Definition definition;
    try {
      definition.app().parse(reversed);
    } catch (const HelpRequest& request) {
      return finish(stdout, render_help(request.path, request.length), 0);
    } catch (const VersionRequest&) {
      return finish(stdout, version_text(), 0);
    } catch (const EarlyUsageError& error) {
      return usage_error(definition.innermost().path, error.message);
    } catch (const CLI::ParseError& error) {
      return usage_error(definition.innermost().path, error.what());
    }
    matches = definition.matches();
  }
  const CommandSpec& chosen = *matches.path.back();
  if (verbatim && verbatim->values_begin < arguments.size()) {
    const std::vector<std::string> values(
        arguments.begin() + static_cast<std::ptrdiff_t>(verbatim->values_begin), arguments.end());
    if (auto message = add_positional_values(matches, *verbatim->command, values)) {
      return usage_error(matches.path, *message);
    }
  }
  if (chosen.is_help) return answer_help_command(matches);
  if (chosen.subcommand_required) {
    // A command that needs a subcommand and got no argument at all answers with its help.
    if (matches.path.size() > 1 && parser_end == arguments.size() &&
        arguments.back() == chosen.name) {
      return finish(stderr, render_help(matches.path, HelpLength::Short), kUsageErrorStatus);
    }
    return usage_error(matches.path, "a subcommand is required but none was given");
  }
  if (auto message = check_values(matches)) return usage_error(matches.path, *message);
  return CommandLine{to_cli(matches), 0};
}

} // namespace quorvel::cli

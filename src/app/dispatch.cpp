/*
 * Carries out each subcommand: prepares what it needs, calls its driver and returns the exit
 * status. Formatting, linting and the debug format share one set-up, which yields the directory,
 * the configuration and the exclude matcher. Commands that may read standard input then choose
 * their input, and a refused choice ends the run before the driver is called. Failures travel back
 * as values and are turned into a message and a status here, while the other commands do only the
 * set-up they use.
 */
#include "app/dispatch.hpp"

#include "app/input_choice.hpp"
#include "app/setup.hpp"
#include "commands/debug/format_checks.hpp"
#include "commands/diff_report.hpp"
#include "commands/echo_args_command.hpp"
#include "commands/format_command.hpp"
#include "commands/format_settings.hpp"
#include "commands/init_command.hpp"
#include "commands/inverse_search_command.hpp"
#include "commands/lint_command.hpp"
#include "commands/lint_explain.hpp"
#include "commands/parse_command.hpp"
#include "commands/write_all.hpp"
#include "declarations/resolved.hpp"
#include "latex/prose_options.hpp"
#include "lsp/run.hpp"

#include <cstdint>
#include <fmt/format.h>
#include <unistd.h>
#include <variant>

namespace quorvel::app {

namespace {

// What the set-up hands to the drivers that read inputs (format, lint, debug format).
struct InputRun {
  std::filesystem::path current_dir;
  config::LoadedConfig loaded;
  discovery::ExcludeMatcher matcher;
};

// Steps 1 to 3: current directory, configuration, exclude matcher.
StepResult<InputRun> prepare_input_run(const cli::Cli& cli, const std::vector<std::string>& exclude,
                                       bool force_exclude) {
  // Each step needs the results before it: the configuration is loaded for this directory, and the
  // matcher is built from both. The first failure is returned at once and the later steps do not
  // run.
  auto current_dir = current_directory();
  if (!current_dir) return tl::unexpected(current_dir.error());
  auto loaded = load_configuration(cli, *current_dir, dirs::Environment::of_process());
  if (!loaded) return tl::unexpected(loaded.error());
  auto matcher = exclude_matcher(*loaded, exclude, force_exclude, *current_dir);
  if (!matcher) return tl::unexpected(matcher.error());
  // The values are moved only here, after the last step that reads them.
  return InputRun{std::move(*current_dir), std::move(*loaded), std::move(*matcher)};
}

// Reports a choice of input that ends the run; nothing for one that goes on.
std::optional<int> refused_input(const InputChoice& choice, std::string_view subcommand) {
  // The switch names each kind and has no default, so that a compiler can warn when a new kind is
  // not handled.
  switch (choice.kind) {
  case InputChoice::Kind::UsageError:
    return cli::subcommand_usage_error(subcommand, choice.usage_kind, choice.message);
  case InputChoice::Kind::CheckNeedsPaths:
    // Missing paths under `--check` are reported as a failed step with status 1, not as a usage
    // error.
    return report_failure(StepFailure{std::string(choice.message), 1});
  case InputChoice::Kind::Stdin:
  case InputChoice::Kind::Files:
    break;
  }
  return std::nullopt;
}

// The prose options of a run: the configuration's `lang` and `no-break-abbreviations`, with no
// extra abbreviations.
formatter::core::ProseOptions run_prose_options(const config::FormatConfig& format) {
  return formatter::core::prose_options(format.lang, format.no_break_abbreviations);
}

// The format driver: standard input to standard output, files in place, or the `--check`
// report.
int drive_format(const cli::Cli& cli, const cli::Format& options, const InputRun& run,
                 const InputChoice& input, const commands::FormatSettings& settings) {
  // Testing for standard input first cannot bypass `--check`, because the choice of input does not
  // yield that kind when `--check` is given.
  if (input.kind == InputChoice::Kind::Stdin) {
    return commands::run_format_stdin(settings, stdin_kind(options.stdin_filepath));
  }
  if (options.check) {
    return commands::run_format_check(options.paths, settings, run.matcher, cli.quiet,
                                      commands::report_colour(cli.color));
  }
  return commands::run_format_write_back(options.paths, settings, run.matcher);
}

// The rule selection of `lint`: each of `--select` and `--ignore` replaces the configuration's
// list when it names at least one rule. Unknown names are warned about; the run goes on.
linter::RuleSelection lint_selection(const cli::Lint& options, const config::LintConfig& lint) {
  // Stays without a value when neither the command line nor the configuration selects rules, which
  // is not the same as an empty list.
  const std::optional<std::vector<std::string>> select =
      options.select.empty() ? lint.select : std::optional(options.select);
  // The lists are not merged: with `a` ignored in the configuration, `--ignore b` ignores only
  // `b`.
  const std::vector<std::string>& ignore = options.ignore.empty() ? lint.ignore : options.ignore;
  linter::RuleSelection selection = linter::rules::resolve_selection(select, ignore);
  // The warnings are gathered first and written with one call, one line for each unknown name.
  std::string warnings;
  for (const std::string& name : selection.unknown) {
    warnings += fmt::format("quorvel: warning: unknown lint rule `{}`\n", name);
  }
  commands::write_all(STDERR_FILENO, warnings);
  return selection;
}

// Uses the same set-up as `format` but its own layout function. It makes no choice of input: the
// paths go to the checks as they were given.
int dispatch_debug_format(const cli::Cli& cli, const cli::DebugFormat& options) {
  auto run = prepare_input_run(cli, options.exclude, options.force_exclude);
  if (!run) return report_failure(run.error());
  const config::FormatConfig& format = run->loaded.config.format;
  const commands::FormatSettings settings{
      debug_format_layout(format, options), run_wrap_mode(options.wrap, format),
      run_prose_options(format), run->loaded.config.resolved_declarations()};
  const commands::debug::DebugFormatRun checks{options.paths, options.checks, options.report,
                                               options.dump_dir, options.dump_passes};
  return commands::debug::format_checks(checks, settings, run->matcher);
}

} // namespace

// The set-up comes before the choice of input, so a configuration that fails to load is reported
// even when the paths are wrong too.
int dispatch_format(const cli::Cli& cli, const cli::Format& options) {
  auto run = prepare_input_run(cli, options.exclude, options.force_exclude);
  if (!run) return report_failure(run.error());
  const config::FormatConfig& format = run->loaded.config.format;
  const commands::FormatSettings settings{
      format_layout(format, options), run_wrap_mode(options.wrap, format),
      run_prose_options(format), run->loaded.config.resolved_declarations()};
  const InputChoice input = choose_format_input(options.paths, options.check, stdin_is_terminal());
  // The driver knows only standard input and files, so a refused choice must end here. Otherwise
  // `-` next to another path would run on as if both were files.
  if (auto status = refused_input(input, "format")) return *status;
  return drive_format(cli, options, *run, input, settings);
}

int dispatch_lint(const cli::Cli& cli, const cli::Lint& options) {
  // `--explain` answers before any set-up and reads no configuration.
  if (options.explain) return commands::run_lint_explain(*options.explain);
  auto run = prepare_input_run(cli, options.exclude, options.force_exclude);
  if (!run) return report_failure(run.error());
  // Building the selection also prints the warnings about unknown rules, so they appear even if
  // the input is refused below.
  commands::LintSettings settings{lint_selection(options, run->loaded.config.lint),
                                  run->loaded.config.resolved_declarations(), options.output,
                                  cli.color};
  const InputChoice input = choose_lint_input(options.paths, stdin_is_terminal());
  if (auto status = refused_input(input, "lint")) return *status;
  if (input.kind == InputChoice::Kind::Stdin) {
    return commands::run_lint_stdin(settings, stdin_kind(options.stdin_filepath));
  }
  return commands::run_lint_files(options.paths, run->matcher, options.fix, options.unsafe_fixes,
                                  settings);
}

// Repeats the first two steps of the shared set-up but builds no exclude matcher, since it takes
// at most one path and has no exclude options.
int dispatch_parse(const cli::Cli& cli, const cli::Parse& options) {
  auto current_dir = current_directory();
  if (!current_dir) return report_failure(current_dir.error());
  auto loaded = load_configuration(cli, *current_dir, dirs::Environment::of_process());
  if (!loaded) return report_failure(loaded.error());
  const declarations::ResolvedDeclarations declarations = loaded->config.resolved_declarations();

  const InputChoice input = choose_parse_input(options.path, stdin_is_terminal());
  if (auto status = refused_input(input, "parse")) return *status;
  commands::ParseSource source;
  source.from_stdin = input.kind == InputChoice::Kind::Stdin;
  // The path has a value here: without one the choice is either standard input or a usage error,
  // and the latter has already returned. A path of `-` counts as standard input and is not stored.
  if (!source.from_stdin) source.path = options.path->string();
  return commands::run_parse(source, declarations);
}

// Loads no configuration here and passes nothing from the command line on. A server that ends with
// an error gives a message on standard error and status 1, any other end gives 0.
int dispatch_lsp(const cli::Cli& /*cli*/) {
  if (auto served = lsp::run(); !served) {
    commands::write_all(STDERR_FILENO,
                        fmt::format("quorvel: language server error: {}\n", served.error()));
    return 1;
  }
  return 0;
}

// Hands its options and the process environment straight to the command; neither the current
// directory nor the configuration is looked up here.
int dispatch_inverse_search(const cli::Cli& /*cli*/, const cli::InverseSearch& options) {
  const commands::InverseSearchRun run{options.input, options.line, options.line0,
                                       options.character, options.ipc_dir};
  return commands::run_inverse_search(run, dirs::Environment::of_process());
}

// Needs only the current directory. The configuration is not loaded, so an existing one that is
// broken does not stop the command at this point.
int dispatch_init(const cli::Cli& /*cli*/, const cli::Init& options) {
  auto current_dir = current_directory();
  if (!current_dir) return report_failure(current_dir.error());
  return commands::run_init(*current_dir, options.force);
}

// Anything other than `EchoArgs` is taken to be the debug format. `std::get` throws when the
// variant holds another type, so a further debug command needs its own branch before the last
// line.
int dispatch_debug(const cli::Cli& cli, const cli::Debug& options) {
  if (const auto* echo = std::get_if<cli::EchoArgs>(&options.command)) {
    return commands::run_echo_args(echo->out, echo->args);
  }
  return dispatch_debug_format(cli, std::get<cli::DebugFormat>(options.command));
}

} // namespace quorvel::app

/*
 * Turns the command line, the working directory and the environment into what a run needs: a
 * configuration, an exclude matcher, layout options and a wrap mode. The working directory comes
 * first, because both loading the configuration and rooting the exclude patterns take it; the
 * loaded configuration then feeds the other steps. A step that can fail returns either its value
 * or a StepFailure with status 2, which `report_failure` turns into a line on standard error and
 * an exit status.
 */
#include "app/setup.hpp"

#include "commands/write_all.hpp"

#include <fmt/format.h>
#include <system_error>
#include <unistd.h>

namespace quorvel::app {

int report_failure(const StepFailure& failure) {
  commands::write_all(STDERR_FILENO, fmt::format("quorvel: {}\n", failure.message));
  return failure.status;
}

StepResult<std::filesystem::path> current_directory() {
  // Passing an error code selects the overload that does not throw for a failed lookup, so the
  // failure can be returned like that of the other steps.
  std::error_code error;
  std::filesystem::path dir = std::filesystem::current_path(error);
  if (error) {
    return tl::unexpected(
        StepFailure{fmt::format("cannot determine the current directory: {}", error.message()), 2});
  }
  return dir;
}

StepResult<config::LoadedConfig> load_configuration(const cli::Cli& cli,
                                                    const std::filesystem::path& current_dir,
                                                    const dirs::Environment& env) {
  const config::SourceChoice choice{cli.config, cli.no_config};
  auto loaded = config::load(choice, current_dir, env);
  if (!loaded) return tl::unexpected(StepFailure{loaded.error().message(), 2});
  return std::move(*loaded);
}

std::filesystem::path exclude_root(const config::LoadedConfig& loaded,
                                   const std::filesystem::path& current_dir) {
  using Kind = config::ConfigSource::Kind;
  const config::ConfigSource& source = loaded.source;
  // A bare `quorvel.toml` has no parent path and would give an empty root, so it falls through to
  // the current directory; `/work/quorvel.toml` gives `/work`.
  if ((source.kind == Kind::Explicit || source.kind == Kind::Project) && source.path &&
      source.path->has_parent_path()) {
    return source.path->parent_path();
  }
  return current_dir;
}

StepResult<discovery::ExcludeMatcher> exclude_matcher(const config::LoadedConfig& loaded,
                                                      const std::vector<std::string>& cli_patterns,
                                                      bool force_exclude,
                                                      const std::filesystem::path& current_dir) {
  const std::vector<std::string> patterns = loaded.config.exclude_patterns(cli_patterns);
  auto matcher =
      discovery::build_exclude_matcher(exclude_root(loaded, current_dir), patterns, current_dir);
  if (!matcher) {
    return tl::unexpected(StepFailure{discovery::exclude_pattern_error_text(matcher.error()), 2});
  }
  // The builder is not given this flag, so it is set here before the matcher is handed on.
  matcher->force_exclude = force_exclude;
  return std::move(*matcher);
}

formatter::LayoutOptions format_layout(const config::FormatConfig& configured,
                                       const cli::Format& options) {
  formatter::LayoutOptions layout = configured.layout_options();
  // An option that was not given holds no value and leaves the configured setting alone. The wrap
  // mode is not merged here but in `run_wrap_mode`.
  if (options.line_width) layout.line_width = *options.line_width;
  if (options.indent_width) layout.indent_width = *options.indent_width;
  if (options.item_indent) layout.item_indent = *options.item_indent;
  if (options.math_wrap) layout.math_wrap = *options.math_wrap;
  if (options.line_ending) layout.line_ending = *options.line_ending;
  return layout;
}

formatter::LayoutOptions debug_format_layout(const config::FormatConfig& configured,
                                             const cli::DebugFormat& options) {
  formatter::LayoutOptions layout = configured.layout_options();
  if (options.line_width) layout.line_width = *options.line_width;
  return layout;
}

std::optional<formatter::WrapMode> run_wrap_mode(std::optional<formatter::WrapMode> given,
                                                 const config::FormatConfig& configured) {
  if (given) return given;
  if (configured.wrap) return *configured.wrap;
  return std::nullopt;
}

} // namespace quorvel::app

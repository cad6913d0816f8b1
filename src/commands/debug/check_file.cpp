/*
 * Reads one input, runs the selected checks on its text and collects their failures together with
 * the texts they compared. Losslessness sets the text against the one rebuilt from its tree,
 * idempotency sets a first formatting against a second, and the trivia checks give the
 * perturbation oracles a callback that formats. Failures are appended, so one file can report
 * several. Idempotency and the oracles work with separate settings, both derived from the run's by
 * `debug_settings`.
 */
#include "commands/debug/check_file.hpp"

#include "commands/debug/fingerprints.hpp"
#include "commands/parse_source.hpp"
#include "io/display_path.hpp"
#include "io/read_text.hpp"
#include "latex/perturb/oracles.hpp"

#include <fmt/format.h>

namespace quorvel::commands::debug {

namespace {

using formatter::perturb::BaseFormatError;

// The text rebuilt from the file's tree, or why it cannot be parsed at all.
tl::expected<std::string, std::string> rebuilt_text(std::string_view text,
                                                    discovery::FileKind kind) {
  if (kind == discovery::FileKind::Bib) {
    return tl::unexpected(std::string("BibTeX parsing is not available yet"));
  }
  const ParseFlags flags = parse_flags(kind);
  return parse_plain(text, flags.at_letter, flags.dtx).syntax().text();
}

void check_losslessness(const std::string& text, discovery::FileKind kind, FileChecks& checks) {
  auto rebuilt = rebuilt_text(text, kind);
  if (!rebuilt) {
    // For a `FormatError` the first field carries the message; in a comparison failure it holds
    // the left text.
    checks.failures.push_back({std::move(rebuilt.error()), {}, {}, FailureKind::FormatError});
    return;
  }
  if (*rebuilt != text) {
    // Copies the rebuilt text instead of moving it, because the artifacts below still need it.
    checks.failures.push_back({text, *rebuilt, {}, FailureKind::Losslessness});
  }
  // Stored even when the texts agree; `check_file` later drops the artifacts if the run does not
  // keep them.
  checks.losslessness = LosslessnessArtifacts{text, std::move(*rebuilt)};
}

// The content and comment checks: formatting keeps every non-trivia token and every comment.
void check_kept_text(const std::string& text, const std::string& once, discovery::FileKind kind,
                     FileChecks& checks) {
  const ParseFlags flags = parse_flags(kind);
  // The line feed is added to the input alone; `once` is examined just as the formatter returned
  // it.
  const std::string input = text + "\n";
  std::string before = parsed_content(input, flags.at_letter, flags.dtx);
  std::string after = parsed_content(once, flags.at_letter, flags.dtx);
  if (before != after) {
    checks.failures.push_back(
        {std::move(before), std::move(after), {}, FailureKind::ContentChange});
  }
  // Both strings may have been moved from above, which is harmless as they are assigned anew. This
  // comparison runs whatever the first one found, so a file can have both failures.
  before = comment_texts(input, flags.at_letter, flags.dtx);
  after = comment_texts(once, flags.at_letter, flags.dtx);
  if (before != after) {
    checks.failures.push_back(
        {std::move(before), std::move(after), {}, FailureKind::CommentChange});
  }
}

void check_idempotency(const std::string& text, const discovery::InputFile& file,
                       const FormatSettings& settings, FileChecks& checks) {
  TextFormatResult once = format_source(text, file.kind, file.path, settings);
  if (!once) {
    // Without a first pass there is nothing to compare, so no artifacts are stored either.
    checks.failures.push_back(
        {text_format_error_message(once.error()), {}, {}, FailureKind::FormatError});
    return;
  }
  // Runs before the second pass, so lost content or comments are recorded even if that pass fails.
  // BibTeX is left out because the comparison parses with LaTeX flags.
  if (discovery::is_latex(file.kind)) check_kept_text(text, *once, file.kind, checks);
  // Kind, path and settings are those of the first pass, so the text is the one input that
  // differs.
  TextFormatResult twice = format_source(*once, file.kind, file.path, settings);
  if (!twice) {
    // Keeps the first pass with an empty second text. The failure counts as `Idempotency`, not
    // `FormatError`, since the formatter could not take its own output.
    checks.idempotency = IdempotencyArtifacts{text, *once, {}};
    checks.failures.push_back(
        {*once,
         fmt::format("second pass failed to format: {}", text_format_error_message(twice.error())),
         {},
         FailureKind::Idempotency});
    return;
  }
  // Must come before the next statement, which moves both texts away.
  if (*twice != *once) checks.failures.push_back({*once, *twice, {}, FailureKind::Idempotency});
  checks.idempotency = IdempotencyArtifacts{text, std::move(*once), std::move(*twice)};
}

// The formatting that the trivia oracles compare: reflow, the file's path, kind and settings.
formatter::perturb::FormatFunction oracle_format(const discovery::InputFile& file,
                                                 const FormatSettings& settings) {
  // Captures by reference, so `file` and `settings` must outlive the returned function. The
  // callers here pass it straight to an oracle and do not keep it.
  return [&file, &settings](std::string_view text) -> tl::expected<std::string, std::string> {
    TextFormatResult formatted = format_source(text, file.kind, file.path, settings);
    if (!formatted) return tl::unexpected(text_format_error_message(formatted.error()));
    return std::move(*formatted);
  };
}

void check_trivia(const std::string& text, const discovery::InputFile& file,
                  const FormatSettings& settings, FileChecks& checks) {
  const ParseFlags flags = parse_flags(file.kind);
  formatter::perturb::FixedPointOutcome outcome = formatter::perturb::check_fixed_point(
      text, flags.at_letter, flags.dtx, kTriviaFlipLimit, oracle_format(file, settings));
  // An outcome that is neither an error nor a divergence adds no failure.
  if (auto* error = std::get_if<BaseFormatError>(&outcome)) {
    checks.failures.push_back({std::move(error->message), {}, {}, FailureKind::FormatError});
  } else if (auto* divergence = std::get_if<formatter::perturb::Divergence>(&outcome)) {
    // The perturbed input is kept apart from the failure, whose two texts are the outputs that
    // differ.
    checks.perturbed_input = std::move(divergence->input);
    checks.failures.push_back({std::move(divergence->left), std::move(divergence->right),
                               fmt::format("{}, {}", divergence->name, divergence->message),
                               FailureKind::Trivia});
  }
}

void check_trivia_strict(const std::string& text, const discovery::InputFile& file,
                         const FormatSettings& settings, FileChecks& checks) {
  const ParseFlags flags = parse_flags(file.kind);
  formatter::perturb::StrictOutcome outcome = formatter::perturb::check_strict(
      text, flags.at_letter, flags.dtx, kTriviaFlipLimit, oracle_format(file, settings));
  if (auto* error = std::get_if<BaseFormatError>(&outcome)) {
    checks.failures.push_back({std::move(error->message), {}, {}, FailureKind::FormatError});
    return;
  }
  // The error case has returned above, so the outcome holds a report and `std::get` does not
  // throw.
  const auto& report = std::get<formatter::perturb::StrictReport>(outcome);
  // The result is a pointer, so `report` has to stay alive while it is used; null means there is
  // no divergence to show.
  const formatter::perturb::StrictDivergence* shown =
      formatter::perturb::reported_divergence(report.divergences);
  if (!shown) return;
  checks.perturbed_input = shown->input;
  // One failure stands for the whole file, with the total in its detail: 3 divergences among 20
  // checked variants read "3/20 variants diverged", followed by the name of the one shown.
  checks.failures.push_back({shown->baseline, shown->output,
                             fmt::format("{}/{} variants diverged, reported: {}",
                                         report.divergences.size(), report.checked, shown->name),
                             FailureKind::TriviaStrict});
}

} // namespace

DebugSettings debug_settings(const FormatSettings& run, cli::DebugCheck checks,
                             bool keep_artifacts) {
  // Both members start as copies of the run's settings and then differ in the wrap mode alone. A
  // run with `sentence` formats with `sentence` for idempotency but with `reflow` for the oracles.
  DebugSettings settings{run, run, checks, keep_artifacts};
  settings.format.wrap = run.wrap.value_or(formatter::WrapMode::Reflow);
  settings.oracle.wrap = formatter::WrapMode::Reflow;
  return settings;
}

TextFormatResult format_source(std::string_view text, discovery::FileKind kind,
                               const std::filesystem::path& path, const FormatSettings& settings) {
  return format_file_text(text, path, kind, settings);
}

FileCheckResult check_file(const discovery::InputFile& file, const DebugSettings& settings) {
  // Starts out as an empty read failure; both ways out of the function replace it.
  FileCheckResult result{io::display_path(file.path), file.kind, ReadFailure{}};
  io::ReadText read = io::read_text_file(file.path.native());
  if (!read.text) {
    result.outcome =
        ReadFailure{fmt::format("quorvel: cannot read {}: {}", result.path, read.error)};
    return result;
  }
  // Refers into `read`, which lives until the function returns; what the checks keep is copied
  // from it.
  const std::string& text = *read.text;
  FileChecks checks;
  switch (settings.checks) {
  case cli::DebugCheck::Losslessness:
    check_losslessness(text, file.kind, checks);
    break;
  case cli::DebugCheck::Idempotency:
    check_idempotency(text, file, settings.format, checks);
    break;
  // Losslessness goes first, so its failures lead the list, and a failure there does not prevent
  // the idempotency check.
  case cli::DebugCheck::All:
    check_losslessness(text, file.kind, checks);
    check_idempotency(text, file, settings.format, checks);
    break;
  case cli::DebugCheck::Trivia:
    // Other kinds of file skip the oracle and end with no failures, as if they had passed.
    if (discovery::is_latex(file.kind)) check_trivia(text, file, settings.oracle, checks);
    break;
  case cli::DebugCheck::TriviaStrict:
    if (discovery::is_latex(file.kind)) check_trivia_strict(text, file, settings.oracle, checks);
    break;
  }
  // The checks store their texts without asking, and this one place discards them before the
  // result leaves the function. The failures hold their own strings, so reports do not depend on
  // this choice.
  if (!settings.keep_artifacts) {
    checks.losslessness.reset();
    checks.idempotency.reset();
    checks.perturbed_input.reset();
  }
  result.outcome = std::move(checks);
  return result;
}

} // namespace quorvel::commands::debug

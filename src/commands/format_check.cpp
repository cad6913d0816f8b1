/*
 * Formats the discovered files in memory and collects those whose text would change, without
 * writing to them. `collect_and_format` walks the paths and runs `format_one_file` on the pool;
 * each result is an error, an empty optional for an unchanged file, or a `ChangedFile`. The
 * results are then gathered in order, and one error takes the place of the whole outcome.
 * `FormatError` records which step failed and words it for the user.
 */
#include "commands/format_check.hpp"

#include "base/overloaded.hpp"
#include "commands/diff_report.hpp"
#include "commands/per_file_pool.hpp"
#include "discovery/walk.hpp"
#include "io/display_path.hpp"
#include "io/read_text.hpp"

#include <fmt/format.h>

namespace quorvel::commands::format {

namespace {

// The error is taken by value so that the LaTeX alternative can be moved out. Anything else must
// be the BibTeX one, as `std::get` throws for another alternative.
FormatError failed_format(const std::filesystem::path& path, TextFormatError error) {
  if (auto* latex = std::get_if<formatter::core::FormatError>(&error)) {
    return {FormatError::FormatFailed{path, std::move(*latex)}};
  }
  return {FormatError::BibFormatFailed{path, std::get<bib::formatter::BibFormatError>(error)}};
}

} // namespace

std::string FormatError::message() const {
  using io::display_path;
  // Each alternative of `reason` needs a handler here, or the visit does not compile.
  return std::visit(
      base::Overloaded{
          [](const CheckNeedsPaths&) -> std::string {
            return "--check requires at least one input path (file or directory)";
          },
          [](const NoInputFiles&) -> std::string {
            return "no .tex, .sty, .cls, or .bib files found under the provided input paths";
          },
          [](const Discovery& error) { return discovery::discovery_error_text(error); },
          [](const ReadFailed& e) {
            return fmt::format("failed to read {}: {}", display_path(e.path), e.message);
          },
          [](const FormatFailed& e) {
            const std::string path = display_path(e.path);
            // The message has no program prefix on its first line; only the added second line
            // brings its own.
            std::string out = fmt::format("failed to format {}: {}", path, e.error.message());
            // The first error's place follows on a line of its own.
            if (auto first = first_parse_error(e.error, path)) out += "\nquorvel: " + *first;
            return out;
          },
          [](const BibFormatFailed& e) {
            const std::string path = display_path(e.path);
            std::string out = fmt::format("failed to format {}: {}", path, e.error.message());
            if (auto first = first_parse_error(TextFormatError(e.error), path)) {
              out += "\nquorvel: " + *first;
            }
            return out;
          },
      },
      reason);
}

FileCheck format_one_file(const discovery::InputFile& file, const FormatSettings& settings,
                          ReportStyle style, incremental::TreeAfterFormat after) {
  io::ReadText read = io::read_text_file(file.path.native());
  if (!read.text) {
    return tl::unexpected(FormatError{FormatError::ReadFailed{file.path, std::move(read.error)}});
  }
  TextFormatResult formatted = format_file_text(*read.text, file.path, file.kind, settings, after);
  if (!formatted) return tl::unexpected(failed_format(file.path, std::move(formatted.error())));
  // Success with an empty optional means "already formatted", which the caller must keep apart
  // from an error.
  if (*formatted == *read.text) return std::optional<ChangedFile>();
  std::string diff;
  // Has to be rendered before the return below moves both texts away. It also runs on the pool, so
  // the costly line diff is done in parallel.
  if (style.diff) {
    diff = render_file_diff(io::display_path(file.path), *read.text, *formatted, style.colour);
  }
  return std::optional<ChangedFile>(
      ChangedFile{file.path, std::move(*read.text), std::move(*formatted), std::move(diff)});
}

tl::expected<CheckOutcome, FormatError>
collect_and_format(const std::vector<std::filesystem::path>& paths, const FormatSettings& settings,
                   const discovery::ExcludeMatcher& matcher, ReportStyle style) {
  if (paths.empty()) return tl::unexpected(FormatError{FormatError::CheckNeedsPaths{}});
  auto files = discovery::walk_inputs(paths, matcher);
  if (!files) return tl::unexpected(FormatError{std::move(files.error())});
  if (files->empty()) {
    // Everything being excluded is a success here, with nothing changed, and not the
    // `NoInputFiles` error.
    if (matcher.force_exclude) return CheckOutcome{};
    return tl::unexpected(FormatError{FormatError::NoInputFiles{}});
  }

  // Decided once from the whole list, so every file is formatted with the same choice.
  const incremental::TreeAfterFormat after = tree_after_format(*files);
  std::vector<FileCheck> results = run_per_file<FileCheck>(
      *files,
      [&](const discovery::InputFile& file) {
        return format_one_file(file, settings, style, after);
      },
      input_file_weight);

  CheckOutcome outcome;
  // Counts all discovered files, changed or not.
  outcome.examined = files->size();
  for (FileCheck& result : results) {
    // All files have been processed by now, so the error returned is that of the first failing
    // file in the list, whichever worker failed first. Changes gathered before it are dropped.
    if (!result) return tl::unexpected(std::move(result.error()));
    // `*result` is the optional and `**result` the changed file inside it; unchanged files add
    // nothing.
    if (*result) outcome.changed.push_back(std::move(**result));
  }
  return outcome;
}

} // namespace quorvel::commands::format

#pragma once

#include "commands/format_settings.hpp"
#include "commands/format_text.hpp"
#include "discovery/exclude_matcher.hpp"
#include "discovery/inputs.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <variant>
#include <vector>

// The core of `format --check`: format every file, write nothing, and collect the changes.
namespace quorvel::commands::format {

// A file that formatting would change: its path, its text as read and its formatted text; and
// its block of the diff report when the run reports diffs.
struct ChangedFile {
  std::filesystem::path path;
  std::string input;
  std::string formatted;
  std::string diff;
};

// What the report shows of each changed file: its name only, or its diff (in colour or not).
// The diff is rendered by the file's own job, on the pool, rather than one file after the
// other once all are formatted.
struct ReportStyle {
  bool diff = false;
  bool colour = false;
};

// The changed files in file order, and how many files were examined.
struct CheckOutcome {
  std::vector<ChangedFile> changed;
  std::size_t examined = 0;
};

// Why a `--check` run stops.
struct FormatError {
  struct CheckNeedsPaths {};
  struct NoInputFiles {};
  struct ReadFailed {
    std::filesystem::path path;
    std::string message;
  };
  struct FormatFailed {
    std::filesystem::path path;
    formatter::core::FormatError error;
  };
  struct BibFormatFailed {
    std::filesystem::path path;
    bib::formatter::BibFormatError error;
  };
  // Discovery's `UnsupportedInput` and `ScanFailed`.
  using Discovery = discovery::DiscoveryError;

  std::variant<CheckNeedsPaths, NoInputFiles, Discovery, ReadFailed, FormatFailed, BibFormatFailed>
      reason;

  // The text printed after "quorvel: ".
  std::string message() const;
};

// A file's check: unchanged (nothing), changed, or why it could not be checked.
using FileCheck = tl::expected<std::optional<ChangedFile>, FormatError>;

// Reads and formats one file; never writes. A changed file carries its diff when the style
// asks for one. `after` as for `format_file_text`.
FileCheck format_one_file(const discovery::InputFile& file, const FormatSettings& settings,
                          ReportStyle style = {},
                          incremental::TreeAfterFormat after = incremental::TreeAfterFormat::Freed);

// Discovers the files under the paths and formats all of them on the pool. The first failure
// in file order is the result (every file is formatted all the same); otherwise the changed
// files and the number found. No file found is `NoInputFiles`, or with `--force-exclude` an
// empty outcome.
tl::expected<CheckOutcome, FormatError>
collect_and_format(const std::vector<std::filesystem::path>& paths, const FormatSettings& settings,
                   const discovery::ExcludeMatcher& matcher, ReportStyle style = {});

} // namespace quorvel::commands::format

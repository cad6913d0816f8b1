#pragma once

// What `debug format` finds for each input, produced on the pool and consumed by the driver.

#include "cli/cli.hpp"
#include "discovery/file_kind.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel::commands::debug {

// What a failure is about. The names are used in messages, in the report and in the names of
// dump files.
enum class FailureKind : std::uint8_t {
  Losslessness,
  Idempotency,
  ContentChange,
  CommentChange,
  Trivia,
  TriviaStrict,
  FormatError,
  // The file could not be read; it counts as a failure, so that no run that ends with
  // status 1 reports that all checks passed.
  ReadError,
};

std::string_view failure_kind_name(FailureKind kind);

// The name of a `--checks` value, shown in the summary line and the report.
std::string_view check_selection_name(cli::DebugCheck checks);

// One failed check of one file.
struct CheckFailure {
  // The error text ("format-error", "read-error"), else the left side of the comparison.
  std::string left;
  // The other side of the comparison, or empty.
  std::string right;
  // The perturbation behind a trivia failure.
  std::optional<std::string> variant;
  FailureKind kind = FailureKind::FormatError;
};

struct LosslessnessArtifacts {
  std::string input;
  std::string rebuilt;
};

struct IdempotencyArtifacts {
  std::string input;
  std::string once;
  std::string twice; // empty when the second formatting failed
};

// What the checks of a file that was read found, with the texts kept for the dump files.
struct FileChecks {
  std::vector<CheckFailure> failures; // in the order in which the checks found them
  std::optional<LosslessnessArtifacts> losslessness;
  std::optional<IdempotencyArtifacts> idempotency;
  std::optional<std::string> perturbed_input; // behind a trivia failure

  bool has_failure(FailureKind kind) const;
};

// A file that could not be read: the whole message, "quorvel: " prefix included.
struct ReadFailure {
  std::string message;
};

struct FileCheckResult {
  std::string path; // the display form of the input's path
  discovery::FileKind file_kind = discovery::FileKind::Tex;
  std::variant<ReadFailure, FileChecks> outcome;
};

} // namespace quorvel::commands::debug

/*
 * Turns failure kinds and check selections into the texts shared by messages, the report and
 * dump-file names, and tells whether a file's failures include a given kind.
 */
#include "commands/debug/check_result.hpp"

#include "cli/value_enums.hpp"

#include <algorithm>

namespace quorvel::commands::debug {

std::string_view failure_kind_name(FailureKind kind) {
  switch (kind) {
  case FailureKind::Losslessness:
    return "losslessness";
  case FailureKind::Idempotency:
    return "idempotency";
  case FailureKind::ContentChange:
    return "content-change";
  case FailureKind::CommentChange:
    return "comment-change";
  case FailureKind::Trivia:
    return "trivia";
  case FailureKind::TriviaStrict:
    return "trivia-strict";
  case FailureKind::FormatError:
    return "format-error";
  case FailureKind::ReadError:
    return "read-error";
  }
  // Every enumerator returns above, so only a value outside the enum gets here.
  return "format-error";
}

std::string_view check_selection_name(cli::DebugCheck checks) {
  // The enumerator's number is the index, so the table must stay in the enum's order.
  return cli::debug_check_values()[static_cast<std::size_t>(checks)].name;
}

bool FileChecks::has_failure(FailureKind kind) const {
  return std::any_of(failures.begin(), failures.end(),
                     [&](const CheckFailure& failure) { return failure.kind == kind; });
}

} // namespace quorvel::commands::debug

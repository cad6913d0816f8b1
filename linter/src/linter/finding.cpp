/*
 * Gives the finding records their printed names and builds fixes and parse findings. The replace
 * builders wrap a single edit and hand it to safe() or unsafe_(), which alone set the
 * applicability.
 */
#include "linter/finding.hpp"

namespace quorvel::linter {

std::string_view severity_name(Severity severity) {
  switch (severity) {
  case Severity::Error:
    return "error";
  case Severity::Warning:
    return "warning";
  case Severity::Info:
    return "info";
  case Severity::Hint:
    return "hint";
  }
  // Reached only by a value outside the four enumerators, which then reads as the gravest level.
  return "error";
}

std::string_view applicability_name(Applicability applicability) {
  return applicability == Applicability::Safe ? "safe" : "unsafe";
}

Fix Fix::safe(std::vector<FixEdit> edits, std::string_view description) {
  return Fix{std::move(edits), std::string(description), Applicability::Safe};
}

Fix Fix::unsafe_(std::vector<FixEdit> edits, std::string_view description) {
  return Fix{std::move(edits), std::string(description), Applicability::Unsafe};
}

Fix Fix::replace(std::size_t start, std::size_t end, std::string_view content,
                 std::string_view description) {
  // The edit has no path, so it targets the finding's own file. Offsets 5 and 5 insert before byte
  // 5; 5 and 8 with empty content delete three bytes.
  return safe({FixEdit{std::string(content), std::nullopt, start, end}}, description);
}

Fix Fix::replace_unsafe(std::size_t start, std::size_t end, std::string_view content,
                        std::string_view description) {
  return unsafe_({FixEdit{std::string(content), std::nullopt, start, end}}, description);
}

Finding parse_error_diagnostic(std::string_view path, const parser::ParseError& error) {
  Finding finding;
  finding.path = std::string(path);
  finding.message = error.message;
  finding.rule = kParseRule;
  finding.start = error.start;
  finding.end = error.end;
  finding.severity = Severity::Error;
  return finding;
}

} // namespace quorvel::linter

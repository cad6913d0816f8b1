#pragma once

#include "parser/event.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The records that every check of either linter reports, and the builders rules use for them.
// All offsets are half-open byte ranges into UTF-8 texts, on character boundaries.
namespace quorvel::linter {

enum class Severity : std::uint8_t { Error = 0, Warning = 1, Info = 2, Hint = 3 };

// "error", "warning", "info" or "hint".
std::string_view severity_name(Severity severity);

// A safe fix cannot change the typeset result; an unsafe one may.
enum class Applicability : std::uint8_t { Safe = 0, Unsafe = 1 };

// "safe" or "unsafe".
std::string_view applicability_name(Applicability applicability);

// One replacement. Without `path` it edits the file of the finding that carries it; with one
// it edits that other file (a cross-file fix). `start == end` is an insertion, an empty
// `content` a deletion.
struct FixEdit {
  std::string content;
  std::optional<std::string> path;
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const FixEdit&, const FixEdit&) = default;
};

struct Fix {
  std::vector<FixEdit> edits;
  std::string description; // one imperative line, "Rewrite the retired suppression directive"
  Applicability applicability = Applicability::Safe;

  static Fix safe(std::vector<FixEdit> edits, std::string_view description);
  static Fix unsafe_(std::vector<FixEdit> edits, std::string_view description);
  // One edit of the finding's own file.
  static Fix replace(std::size_t start, std::size_t end, std::string_view content,
                     std::string_view description);
  static Fix replace_unsafe(std::size_t start, std::size_t end, std::string_view content,
                            std::string_view description);

  friend bool operator==(const Fix&, const Fix&) = default;
};

// A secondary location shown with a finding.
struct RelatedInfo {
  std::string path;
  std::string message;
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const RelatedInfo&, const RelatedInfo&) = default;
};

struct Finding {
  // The document the finding belongs to; rules leave it empty and the driver that ran them
  // fills it in.
  std::string path;
  std::string message;
  std::vector<RelatedInfo> related;
  std::optional<Fix> fix;
  // The rule id (text that lives as long as the program), or "parse".
  std::string_view rule;
  std::size_t start = 0;
  std::size_t end = 0;
  Severity severity = Severity::Warning;

  friend bool operator==(const Finding&, const Finding&) = default;
};

// A finding of a rule of either linter (anything with the rule interfaces' `id()` and
// `severity()`) over `start`..`end`, with no path: the driver that ran the rule fills it in.
template <class Rule>
requires requires(const Rule& rule) {
  { rule.id() } -> std::convertible_to<std::string_view>;
  { rule.severity() } -> std::same_as<Severity>;
}
Finding make_finding(const Rule& rule, std::size_t start, std::size_t end, std::string message) {
  Finding finding;
  finding.message = std::move(message);
  finding.rule = rule.id();
  finding.start = start;
  finding.end = end;
  finding.severity = rule.severity();
  return finding;
}

// The pseudo-rule of findings made from parse errors: always enabled, in no registry.
inline constexpr std::string_view kParseRule = "parse";

// A parse error of the file at `path` as a finding of rule "parse" with severity error.
Finding parse_error_diagnostic(std::string_view path, const parser::ParseError& error);

} // namespace quorvel::linter

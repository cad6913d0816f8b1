#pragma once

#include "linter/finding.hpp"
#include "linter/rule.hpp"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The documentation of a rule as Markdown, with every example linted live.
namespace quorvel::linter::rules {

// Lints one example's code and returns its findings.
using ExampleRunner = std::function<std::vector<Finding>(std::string_view code)>;

// What the documentation of one rule is made from (shared by both linters).
struct RuleDocumentation {
  std::string_view id;
  std::string_view description;
  bool default_enabled = true;
  std::span<const RuleExample> examples;
  std::span<const ExampleFile> auxiliary_files;
  std::string_view example_file;
  std::string_view fence_language; // "tex" or "bib"
  ExampleRunner runner;
};

// The documentation of the LaTeX rule with that id, or of the retired id; nothing for any other
// id.
std::optional<std::string> explain(std::string_view id);

// The documentation of one LaTeX rule.
std::string explain_rule(const LintRule& rule);

// The Markdown text: heading, description, whether the rule is on by default, the auxiliary
// files, and each example with what the linter reports on it and, when a safe fix applies, the
// fixed code.
std::string render_explanation(const RuleDocumentation& documentation);

// Lints an example of a LaTeX rule as the file `file_name` (its kind chooses the parse), with
// the auxiliary files beside it, and returns the findings of every rule.
std::vector<Finding> run_example(std::string_view file_name, std::string_view code,
                                 std::span<const ExampleFile> auxiliary_files);

// Appends a fenced code block; content without a final line feed gets one.
void code_block(std::string& out, std::string_view language, std::string_view content);

} // namespace quorvel::linter::rules

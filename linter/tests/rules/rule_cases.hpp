#pragma once

#include "lint_support.hpp"
#include "linter/fix.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Tables of cases for the LaTeX rules: a text, the spans that one rule reports in it, and the
// text after that rule's fixes (safe and unsafe) are applied.
namespace quorvel::linter::testing {

struct RuleCase {
  std::string text;
  std::vector<std::string> spans;                  // the reported source spans, in order
  std::optional<std::string> fixed = std::nullopt; // checked when given
};

inline std::vector<Finding> of_rule(const std::vector<Finding>& findings, std::string_view rule) {
  std::vector<Finding> out;
  for (const Finding& finding : findings) {
    if (finding.rule == rule) out.push_back(finding);
  }
  return out;
}

inline std::vector<Finding> rule_findings(std::string_view rule, std::string_view text,
                                          std::string_view path = "doc.tex") {
  const bool dtx = path.ends_with(".dtx") || path.ends_with(".DTX");
  return of_rule(lint(text, path, dtx), rule);
}

inline std::string apply_all(std::string_view text, const std::vector<Finding>& findings) {
  std::vector<Fix> fixes;
  for (const Finding& finding : findings) {
    if (finding.fix) fixes.push_back(*finding.fix);
  }
  return fix::apply_fixes(text, fixes, true).text;
}

inline void check_cases(std::string_view rule, const std::vector<RuleCase>& cases,
                        std::string_view path = "doc.tex") {
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<Finding> findings = rule_findings(rule, c.text, path);
    std::vector<std::string> spans;
    for (const Finding& finding : findings) {
      EXPECT_LE(finding.start, finding.end);
      EXPECT_LE(finding.end, c.text.size());
      spans.push_back(c.text.substr(finding.start, finding.end - finding.start));
    }
    EXPECT_EQ(spans, c.spans);
    if (c.fixed) {
      EXPECT_EQ(apply_all(c.text, findings), *c.fixed);
    }
  }
}

// The one finding of a rule on a text.
inline Finding single_finding(std::string_view rule, std::string_view text,
                              std::string_view path = "doc.tex") {
  const std::vector<Finding> findings = rule_findings(rule, text, path);
  EXPECT_EQ(findings.size(), 1u) << text;
  return findings.empty() ? Finding{} : findings[0];
}

} // namespace quorvel::linter::testing

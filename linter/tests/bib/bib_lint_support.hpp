#pragma once

#include "bib/linter/check.hpp"
#include "linter/finding.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::bib::linter {

using ::quorvel::linter::Finding;

namespace testing {

// A finding as text: the rule, the slice of the text it covers and its message.
inline std::string describe(std::string_view text, const Finding& finding) {
  return std::string(finding.rule) + " `" +
         std::string(text.substr(finding.start, finding.end - finding.start)) +
         "`: " + finding.message;
}

// Every finding of a text linted as "refs.bib", described; only those of `rule` when given.
inline std::vector<std::string> lint_described(std::string_view text, std::string_view rule = {}) {
  std::vector<std::string> out;
  for (const Finding& finding : check_text("refs.bib", text)) {
    if (rule.empty() || finding.rule == rule) out.push_back(describe(text, finding));
  }
  return out;
}

// The findings of one rule.
inline std::vector<Finding> findings_of(std::string_view text, std::string_view rule) {
  std::vector<Finding> out;
  for (Finding& finding : check_text("refs.bib", text)) {
    if (finding.rule == rule) out.push_back(std::move(finding));
  }
  return out;
}

} // namespace testing

} // namespace quorvel::bib::linter

// The rounds of fixes that `lint --fix` applies to one file.
#include "commands/lint_fix.hpp"
#include "linter/registry.hpp"

#include <gtest/gtest.h>

namespace quorvel::commands {
namespace {

// A rule that always offers to append one more "x": it never runs out of fixes.
std::vector<linter::Finding> endless(std::string_view text) {
  linter::Finding finding;
  finding.rule = "ellipsis";
  finding.start = finding.end = text.size();
  finding.fix = linter::Fix::replace(text.size(), text.size(), "x", "Append");
  return {finding};
}

TEST(FixInRounds, StopsAfterTenRounds) {
  const auto selection = linter::rules::resolve_selection(std::nullopt, {});
  const FixedText fixed = fix_in_rounds("", endless, selection, false);
  EXPECT_EQ(fixed.text, "xxxxxxxxxx");
  EXPECT_EQ(fixed.applied, 10u);
}

TEST(FixInRounds, NewFixesOfAFixedTextApplyInTheNextRound) {
  const auto selection = linter::rules::resolve_selection(std::nullopt, {});
  // Each round turns one "a" into "b": three rounds, then nothing is offered.
  const auto one_at_a_time = [](std::string_view text) {
    std::vector<linter::Finding> findings;
    if (const auto at = text.find('a'); at != std::string_view::npos) {
      linter::Finding finding;
      finding.rule = "ellipsis";
      finding.fix = linter::Fix::replace(at, at + 1, "b", "Replace");
      findings.push_back(finding);
    }
    return findings;
  };
  const FixedText fixed = fix_in_rounds("aaa", one_at_a_time, selection, false);
  EXPECT_EQ(fixed.text, "bbb");
  EXPECT_EQ(fixed.applied, 3u);
}

TEST(FixInRounds, OnlyEnabledRulesAndSafeFixesUnlessAllowed) {
  const auto unsafe = [](std::string_view text) {
    std::vector<linter::Finding> findings;
    if (text.empty()) {
      linter::Finding finding;
      finding.rule = "ellipsis";
      finding.fix = linter::Fix::replace_unsafe(0, 0, "u", "Unsafe");
      findings.push_back(finding);
    }
    return findings;
  };
  const auto all = linter::rules::resolve_selection(std::nullopt, {});
  EXPECT_EQ(fix_in_rounds("", unsafe, all, false).applied, 0u);
  EXPECT_EQ(fix_in_rounds("", unsafe, all, true).text, "u");
  const auto without = linter::rules::resolve_selection(std::nullopt, {"ellipsis"});
  EXPECT_EQ(fix_in_rounds("", unsafe, without, true).applied, 0u);
}

} // namespace
} // namespace quorvel::commands

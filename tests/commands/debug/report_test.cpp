// The Markdown report of `debug format`: where a diff starts, its fenced block, the layout of
// the whole report.
#include "commands/debug/report.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::commands::debug {
namespace {

std::string numbered_lines(int count, int changed_from = 0, const char* mark = "") {
  std::string out;
  for (int i = 1; i <= count; ++i)
    out += "line " + std::to_string(i) + (changed_from && i >= changed_from ? mark : "") + "\n";
  return out;
}

TEST(DiffStartLine, CountsTheLeadingEqualLines) {
  const struct {
    std::string left, right;
    std::size_t line;
  } cases[] = {
      {"", "", 1},
      {"", "a", 1},
      {"a\nb\n", "a\nb\n", 3},
      {"a\nb\n", "a\nc\n", 2},
      {"a", "a\n", 2},         // a final line break ends the line, it opens none
      {"a\r\nb\n", "a\nb", 3}, // one "\r" before "\n" is part of the break
      {"a\n\n", "a\n", 2},
      {"a\nb\n", "a\n", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(diff_start_line(c.left, c.right), c.line) << c.left << "|" << c.right;
  }
}

TEST(FailureDiffBlock, ShowsThreeLinesOfContextAndFortyLinesPerSide) {
  // The texts differ from line 60 on; the left side goes on beyond line 99.
  const std::string left = numbered_lines(120, 60, " old");
  const std::string right = numbered_lines(80, 60, " new");
  const std::string block = failure_diff_block(left, right);
  std::string expected = "```diff\n line 57\n line 58\n line 59\n";
  for (int i = 60; i < 100; ++i)
    expected += "-line " + std::to_string(i) + " old\n";
  expected += "- [truncated]\n";
  for (int i = 60; i <= 80; ++i)
    expected += "+line " + std::to_string(i) + " new\n";
  expected += "```\n";
  EXPECT_EQ(block, expected);
}

TEST(FailureDiffBlock, EdgesOfTheTexts) {
  // Equal lines, one text with a final line break: one line of context, no side.
  EXPECT_EQ(failure_diff_block("only", "only\n"), "```diff\n only\n```\n");
  // A change on the first line has no context.
  EXPECT_EQ(failure_diff_block("a\nb", "x\nb"), "```diff\n-a\n-b\n+x\n+b\n```\n");
  // Exactly forty lines from the start are not truncated.
  const std::string forty = numbered_lines(40);
  const std::string block = failure_diff_block(forty, "");
  EXPECT_EQ(block.find("[truncated]"), std::string::npos);
  EXPECT_NE(block.find("-line 40\n"), std::string::npos);
}

TEST(RenderReport, PassingRunWithSkippedFiles) {
  const ReportSummary summary{cli::DebugCheck::Trivia, 1, 1, false};
  EXPECT_EQ(render_report(summary, {}),
            "# Debug-format regression report\n\n"
            "- Checks: `trivia`\n"
            "- Files checked: 1\n"
            "- Files skipped: 1 (`.bib` \u2014 the trivia oracle is LaTeX-CST-based)\n"
            "- Failures: 0\n\n"
            "All checks passed.\n");
}

TEST(RenderReport, FailuresInOrderWithVariantsErrorsAndDiffs) {
  const ReportSummary summary{cli::DebugCheck::All, 2, 0, false};
  const std::vector<ReportEntry> entries{
      {"a.tex",
       {"input contains 1 parser diagnostic(s)", "", std::nullopt, FailureKind::FormatError}},
      {"b.tex",
       {"x\ny\n", "x\nz\n", std::string("flip@3-nl-to-space, did not reach a fixed point"),
        FailureKind::Trivia}},
      {"c.tex", {"", "", std::nullopt, FailureKind::ReadError}},
  };
  EXPECT_EQ(render_report(summary, entries),
            "# Debug-format regression report\n\n"
            "- Checks: `all`\n"
            "- Files checked: 2\n"
            "- Failures: 3\n\n"
            "## Failures\n\n"
            "### 1. `a.tex` (format-error)\n\n"
            "- Error: input contains 1 parser diagnostic(s)\n\n"
            "### 2. `b.tex` (trivia)\n\n"
            "- Variant: `flip@3-nl-to-space, did not reach a fixed point`\n"
            "- Approx. diff start line: 2\n\n"
            "```diff\n x\n-y\n+z\n```\n\n"
            "### 3. `c.tex` (read-error)\n\n"
            "- Error: \n\n");
}

TEST(RenderReport, ArtifactErrorsNeverPassTheRun) {
  const ReportSummary summary{cli::DebugCheck::All, 1, 0, true};
  const std::string report = render_report(summary, {});
  EXPECT_EQ(report.find("All checks passed."), std::string::npos);
  EXPECT_NE(report.find("- Failures: 0\n"), std::string::npos);
}

} // namespace
} // namespace quorvel::commands::debug

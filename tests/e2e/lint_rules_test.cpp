// The LaTeX lint rules through the real binary: live documentation, findings and fixes.
#include "e2e/run_binary.hpp"
#include "e2e/sandbox.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

TEST(LintRules, ExplainShowsLiveFindingsAndOnlySafeFixes) {
  Sandbox tree;
  // Off by default, and its fix is unsafe: no fixed text is shown.
  const RunResult dash = run_quorvel({"lint", "--explain", "dash-length"}, tree.in());
  EXPECT_EQ(dash.status, 0);
  EXPECT_NE(dash.out.find("This rule is **disabled by default**; enable it with `select`."),
            std::string::npos);
  EXPECT_NE(dash.out.find("hyphen between numbers; use an en dash `--` for a number range"),
            std::string::npos);
  EXPECT_EQ(dash.out.find("After applying the fix:"), std::string::npos);
  // A safe fix is applied to the example and shown.
  const RunResult ellipsis = run_quorvel({"lint", "--explain", "ellipsis"}, tree.in());
  EXPECT_NE(ellipsis.out.find("After applying the fix:\n\n```tex\nSee Chapter 2, 3, \\dots for "
                              "details.\n```\n"),
            std::string::npos);
  // A documented-source example is linted as a `.dtx` file.
  const RunResult frame = run_quorvel({"lint", "--explain", "invalid-macrocode-frame"}, tree.in());
  EXPECT_NE(frame.out.find("error: invalid-macrocode-frame"), std::string::npos);
  EXPECT_NE(frame.out.find("%    \\end{macrocode}\n```"), std::string::npos);
  // Findings with a related location show both.
  const RunResult table = run_quorvel({"lint", "--explain", "extra-alignment-tab"}, tree.in());
  EXPECT_NE(table.out.find("table preamble declares 2 columns"), std::string::npos);
  EXPECT_NE(table.out.find("row uses at least 3 columns, but the table preamble declares 2"),
            std::string::npos);
}

TEST(LintRules, FindingsAndFixesOfADocument) {
  Sandbox tree;
  tree.write("paper.tex", "See Figure 3 for {\\bf bold} results...\n"
                          "He said \"hello\" to me.\n");
  const RunResult lint = run_quorvel({"lint", "--output", "concise", "paper.tex"}, tree.in());
  EXPECT_EQ(lint.status, 1);
  EXPECT_EQ(lint.err,
            "paper.tex:1:5: warning [hard-coded-reference] hard-coded reference `Figure 3`; use "
            "`\\ref`/`\\cref` to a `\\label` so the number stays in sync\n"
            "paper.tex:1:19: warning [deprecated-command] `\\bf` is deprecated; use `\\bfseries`\n"
            "paper.tex:1:36: warning [ellipsis] literal `...` ellipsis; use `\\dots`\n"
            "paper.tex:2:9: warning [straight-quotes] straight double quotes; use `` `` `` "
            "(opening) and `''` (closing)\n");
  // Safe fixes only: the quotes keep their unsafe fix for `--unsafe-fixes`.
  const RunResult fix = run_quorvel({"lint", "--fix", "paper.tex"}, tree.in());
  EXPECT_NE(fix.err.find("paper.tex: 2 fixes applied"), std::string::npos);
  EXPECT_EQ(read_file(tree.path("paper.tex")), "See Figure 3 for {\\bfseries bold} results\\dots\n"
                                               "He said \"hello\" to me.\n");
  const RunResult unsafe = run_quorvel({"lint", "--fix", "--unsafe-fixes", "paper.tex"}, tree.in());
  EXPECT_NE(unsafe.err.find("paper.tex: 1 fix applied"), std::string::npos);
  EXPECT_EQ(read_file(tree.path("paper.tex")), "See Figure 3 for {\\bfseries bold} results\\dots\n"
                                               "He said ``hello'' to me.\n");
}

} // namespace
} // namespace quorvel::testing

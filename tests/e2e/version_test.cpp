/*
 * Runs the binary and checks its exit status and which stream its text goes to.
 */
#include <gtest/gtest.h>

#include "e2e/run_binary.hpp"

namespace quorvel::testing {
namespace {

TEST(Version, PrintsNameAndVersionOnStdout) {
  for (const char* flag : {"--version", "-V"}) {
    RunResult r = run_quorvel({flag});
    EXPECT_EQ(r.status, 0) << flag;
    // The match is exact, so a version bump must change this string.
    EXPECT_EQ(r.out, "quorvel 0.23.0\n") << flag;
    EXPECT_EQ(r.err, "") << flag;
  }
}

TEST(Version, NoArgumentsPrintsHelpOnStderrWithStatus2) {
  RunResult r = run_quorvel({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  // Only this substring is matched, so other help text may change.
  EXPECT_NE(r.err.find("A formatter, linter, and language server for LaTeX"), std::string::npos);
}

} // namespace
} // namespace quorvel::testing

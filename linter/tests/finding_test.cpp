// Finding records and the fix builders.
#include "linter/finding.hpp"

#include <gtest/gtest.h>

namespace quorvel::linter {
namespace {

// `replace` builds a safe fix with a single edit. Empty content makes it a deletion of 3..7, and
// the edit has no path of its own, which stands for the file of the finding.
TEST(Finding, FixBuilders) {
  const Fix replace = Fix::replace(3, 7, "", "Delete it");
  ASSERT_EQ(replace.edits.size(), 1u);
  EXPECT_EQ(replace.edits[0], (FixEdit{"", std::nullopt, 3, 7}));
  EXPECT_EQ(replace.applicability, Applicability::Safe);
  EXPECT_EQ(replace.description, "Delete it");

  // Equal start and end replace nothing, so this inserts `~` at 5.
  const Fix insert = Fix::replace_unsafe(5, 5, "~", "Tie it");
  EXPECT_EQ(insert.edits, (std::vector<FixEdit>{{"~", std::nullopt, 5, 5}}));
  EXPECT_EQ(insert.applicability, Applicability::Unsafe);

  // The list builders accept an empty list as it is.
  EXPECT_TRUE(Fix::safe({}, "nothing").edits.empty());
  EXPECT_EQ(Fix::unsafe_({}, "x").applicability, Applicability::Unsafe);
}

// The empty range 12..12 is kept and not widened, so code that reads findings must cope with a
// start equal to the end.
TEST(Finding, ParseErrorsBecomeParseFindings) {
  const Finding finding =
      parse_error_diagnostic("a.tex", parser::ParseError{"unclosed `{`", 12, 12});
  EXPECT_EQ(finding.path, "a.tex");
  EXPECT_EQ(finding.rule, "parse");
  EXPECT_EQ(finding.severity, Severity::Error);
  EXPECT_EQ(finding.message, "unclosed `{`");
  EXPECT_EQ(finding.start, 12u);
  EXPECT_EQ(finding.end, 12u);
  EXPECT_TRUE(finding.related.empty());
  EXPECT_FALSE(finding.fix);
}

} // namespace
} // namespace quorvel::linter

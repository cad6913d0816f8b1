// The BibTeX linter walks a value of a hundred thousand nested groups on a small stack.
#include "bib/linter/check.hpp"
#include "small_stack.hpp"

#include <gtest/gtest.h>

namespace quorvel::bib::linter {
namespace {

TEST(BibDeepNesting, AHundredThousandNestedGroupsOnASmallStack) {
  constexpr std::size_t kLevels = 100000;
  const std::string value = std::string(kLevels, '{') + "DNA é" + std::string(kLevels, '}');
  const std::string text = "@misc{k, title = " + value + ", note = {}, year = 2020}\n";
  test_support::run_on_small_stack(2u << 20, [&] {
    const std::vector<::quorvel::linter::Finding> findings = check_text("deep.bib", text);
    // The protected capitals are not flagged; the accented letter and the empty note are.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].rule, "encoding-hints");
    EXPECT_EQ(findings[1].rule, "empty-field");
    EXPECT_TRUE(findings[1].fix);
  });
}

} // namespace
} // namespace quorvel::bib::linter

#include "layout_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::formatter::core::testing {
namespace {

// Broken input can put a display or a table inside the argument of an `\end` that matches
// nothing; a line break added there would change how the next parse reads that `\end`. Such a
// construct stays as written, and the output formats to itself.
TEST(MathLayout, ConstructsInsideAnUnmatchedEndStayAsWritten) {
  const std::string input = "<Text $$a+b$$ more \\[ x \\] and\\\na & b\\\\\\\\\n"
                            "\\end{text $$a+b$$ more \\[ x \\] and\\\na & b\\\\\\\\\n"
                            "\\end{tabular} \n\nnext \\\\\n\\begin{tabular}{ll}\na & b\\\\\n"
                            "\\end{tabular}b\n";
  for (const WrapMode wrap : {WrapMode::Reflow, WrapMode::Stable, WrapMode::Sentence,
                              WrapMode::Semantic, WrapMode::Preserve}) {
    const std::string once = format_text(input, with_wrap(wrap));
    ASSERT_EQ(once.find("<error"), std::string::npos) << once;
    EXPECT_NE(once.find("\\end{text $$a+b$$ more \\[ x \\] and"), std::string::npos) << once;
    EXPECT_EQ(format_text(once, with_wrap(wrap)), once);
  }
}

} // namespace
} // namespace quorvel::formatter::core::testing

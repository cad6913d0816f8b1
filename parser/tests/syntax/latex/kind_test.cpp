/*
 * Pins the numbers of the LaTeX syntax kinds to their names and classes, with tokens at 0 to 20
 * and nodes from 21 up to ROOT at 43.
 */
#include "internal_error_matchers.hpp"
#include "syntax/latex/kind.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace quorvel::syntax {
namespace {

TEST(SyntaxKind, NumbersNamesAndClasses) {
  EXPECT_EQ(from_raw(43), SyntaxKind::ROOT);
  EXPECT_EQ(from_raw(0), SyntaxKind::CONTROL_WORD);
  EXPECT_EQ(kind_name(SyntaxKind::CONDITIONAL_BRANCH), "CONDITIONAL_BRANCH");
  EXPECT_EQ(kind_name(SyntaxKind::LAST_), "__LAST");
  // 20 and 21 are the two sides of the border between tokens and nodes.
  EXPECT_EQ(kind_name(from_raw(20)), "ERROR");
  EXPECT_EQ(kind_name(from_raw(21)), "GROUP");
  std::ostringstream os;
  os << SyntaxKind::VERBATIM_BODY;
  EXPECT_EQ(os.str(), "VERBATIM_BODY");
  for (std::uint16_t n = 0; n < kKindCount; ++n) {
    const SyntaxKind k = from_raw(n);
    // The trivia numbers are not one run, so renumbering the kinds means changing this list too.
    const bool trivia = n == 12 || n == 13 || n == 14 || n == 18 || n == 19;
    EXPECT_EQ(is_trivia(k), trivia) << kind_name(k);
    EXPECT_EQ(is_token_kind(k), n <= 20) << kind_name(k);
    EXPECT_EQ(is_node_kind(k), n >= 21) << kind_name(k);
  }
}

TEST(SyntaxKind, ForeignRawKindIsAnInternalError) {
  // 44 is the first number after ROOT.
  EXPECT_INTERNAL_ERROR(from_raw(44), "invalid LaTeX SyntaxKind discriminant: 44");
  EXPECT_INTERNAL_ERROR(from_raw(65535), "invalid LaTeX SyntaxKind discriminant: 65535");
}

} // namespace
} // namespace quorvel::syntax

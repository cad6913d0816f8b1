/*
 * Checks how request_position turns request parameters into a position, both from parsed JSON and
 * from a value built in code.
 */
#include "lsp/request_position.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

TEST(RequestPosition, ReadsWithDefaults) {
  const struct {
    const char* params;
    // Bad values do not fail the read: -1 and 1.5 become 0, a missing or mistyped position gives
    // {0, 0}, and 99999999999 is capped at the 32-bit maximum.
    text::Position expected;
  } cases[] = {
      {R"({"position": {"line": 3, "character": 7}})", {3, 7}},
      {R"({"position": {"line": -1, "character": 2}})", {0, 2}},
      {R"({"position": {"line": 99999999999, "character": 1.5}})", {4294967295u, 0}},
      {R"({"position": "x"})", {0, 0}},
      {R"({})", {0, 0}},
      {R"([])", {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(request_position(Json::parse(c.params)), c.expected) << c.params;
  }
  // Numbers built in code are signed: they read the same.
  EXPECT_EQ(request_position(Json{{"position", {{"line", 2}, {"character", 5}}}}),
            (text::Position{2, 5}));
}

} // namespace
} // namespace quorvel::lsp

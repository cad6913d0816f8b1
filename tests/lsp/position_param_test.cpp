/*
 * Checks how a position is read from request parameters and how a document's directory follows
 * from its path.
 */
#include "lsp/position_param.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

// Line and character are read separately: -1 becomes 0 while the 5 beside it is kept. 99999999999
// is capped at 4294967295, the largest 32-bit value, and a fraction gives 0.
TEST(PositionParam, ReadsWhatIsThereAndZeroForTheRest) {
  const struct {
    Json params;
    text::Position expected;
  } cases[] = {
      {Json::parse(R"({"position": {"line": 3, "character": 7}})"), {3, 7}},
      {Json{{"position", {{"line", 2}, {"character", 5}}}}, {2, 5}},
      {Json{{"position", {{"line", -1}, {"character", 5}}}}, {0, 5}},
      {Json::parse(R"({"position": {"line": 99999999999, "character": 1.5}})"), {4294967295u, 0}},
      {Json::parse(R"({"position": "3:7"})"), {0, 0}},
      {Json::array(), {0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(position_param(c.params), c.expected) << c.params.dump();
}

TEST(DocumentDirectory, IsTheParentWhenThereIsOne) {
  EXPECT_EQ(document_directory("/a/b/main.tex"), "/a/b");
  EXPECT_EQ(document_directory("untitled"), std::nullopt);
}

} // namespace
} // namespace quorvel::lsp

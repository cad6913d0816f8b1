#include "lsp/text_changes.hpp"

#include <gtest/gtest.h>

namespace quorvel::lsp {
namespace {

Json range(int l1, int c1, int l2, int c2) {
  return Json{{"start", {{"line", l1}, {"character", c1}}},
              {"end", {{"line", l2}, {"character", c2}}}};
}

TEST(TextChanges, AppliedInOrder) {
  // "é" is one UTF-16 unit, U+1D400 two.
  const std::string text = "a\xC3\xA9\xF0\x9D\x90\x80z\nline two\n";
  const struct {
    Json changes;
    std::string result;
  } cases[] = {
      {Json::array({Json{{"text", "whole"}}}), "whole"},
      {Json::array({Json{{"text", "x"}}, Json{{"text", "y"}}}), "y"},
      {Json::array({Json{{"range", range(0, 4, 0, 5)}, {"text", "Z"}}}),
       "a\xC3\xA9\xF0\x9D\x90\x80Z\nline two\n"},
      {Json::array({Json{{"range", range(0, 2, 0, 4)}, {"text", ""}}}), "a\xC3\xA9z\nline two\n"},
      {Json::array({Json{{"range", range(1, 0, 1, 4)}, {"text", "LINE"}},
                    Json{{"range", range(0, 0, 1, 0)}, {"text", ""}}}),
       "LINE two\n"},
      // Past the end is clamped; a reversed range is put in order.
      {Json::array({Json{{"range", range(9, 9, 1, 5)}, {"text", "!"}}}),
       "a\xC3\xA9\xF0\x9D\x90\x80z\nline !"},
      {Json::array({Json{{"range", range(-1, 0, 0, 1)}, {"text", "A"}}}),
       "A\xC3\xA9\xF0\x9D\x90\x80z\nline two\n"},
      {Json::array(), text},
  };
  for (const auto& c : cases) {
    const auto result = apply_changes(text, c.changes);
    ASSERT_TRUE(result) << c.changes << result.error();
    EXPECT_EQ(*result, c.result) << c.changes;
  }
}

TEST(TextChanges, BrokenChangesAreErrors) {
  const Json cases[] = {
      Json::object(),
      Json::array({1}),
      Json::array({Json{{"range", range(0, 0, 0, 0)}}}),
      Json::array({Json{{"range", "0:0"}, {"text", ""}}}),
      Json::array({Json{{"range", Json{{"start", {{"line", 0}}}}}, {"text", ""}}}),
      Json::array({Json{{"range", range(0, 0, 0, 0)}, {"text", ""}}, Json{{"text", 3}}}),
  };
  for (const Json& changes : cases)
    EXPECT_FALSE(apply_changes("text", changes)) << changes;
}

} // namespace
} // namespace quorvel::lsp

// Findings as JSON.
#include "lint_support.hpp"
#include "linter/render.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quorvel::linter::render {
namespace {

using testing::finding_at;

TEST(Json, NoFindingsIsAnEmptyArray) {
  EXPECT_EQ(to_json({}), "[]");
  // JSON output quotes no source lines, so it works without a source lookup.
  EXPECT_EQ(render({}, OutputFormat::Json, true, nullptr), "[]");
}

// Keys keep a fixed order, so the whole text can be compared. `fix` is left out when there is
// none, while `related` is written even when empty. An edit has a `path` only if it names another
// file, and the key then comes after `end`.
TEST(Json, LayoutAndKeyOrder) {
  Finding fixed = finding_at("ellipsis", 3, 6, "use \\dots", "a.tex");
  fixed.fix = Fix::safe({FixEdit{"\\dots", std::nullopt, 3, 6},
                         FixEdit{"\\usepackage{x}\n", std::string("main.tex"), 0, 0}},
                        "Replace with \\dots");
  Finding plain = finding_at("parse", 7, 7, "unclosed \"{\"", "a.tex");
  plain.severity = Severity::Error;
  // The fields of RelatedInfo are the path, the message and then the range, but the JSON puts the
  // message last.
  plain.related = {RelatedInfo{"b.tex", "opened here", 1, 2}};
  EXPECT_EQ(to_json({fixed, plain}), R"([
  {
    "rule": "ellipsis",
    "severity": "warning",
    "path": "a.tex",
    "start": 3,
    "end": 6,
    "message": "use \\dots",
    "fix": {
      "edits": [
        {
          "content": "\\dots",
          "start": 3,
          "end": 6
        },
        {
          "content": "\\usepackage{x}\n",
          "start": 0,
          "end": 0,
          "path": "main.tex"
        }
      ],
      "applicability": "safe",
      "description": "Replace with \\dots"
    },
    "related": []
  },
  {
    "rule": "parse",
    "severity": "error",
    "path": "a.tex",
    "start": 7,
    "end": 7,
    "message": "unclosed \"{\"",
    "related": [
      {
        "path": "b.tex",
        "start": 1,
        "end": 2,
        "message": "opened here"
      }
    ]
  }
])");
}

// A stray byte in one path must not cost the whole report. FF is written as the replacement
// character U+FFFD, bytes EF BF BD, and the second finding comes through as usual.
TEST(Json, PathsThatAreNotUtf8KeepEveryFinding) {
  const std::vector<Finding> findings = {finding_at("r", 0, 1, "m", "bad\xFF.tex"),
                                         finding_at("r", 2, 3, "m\x01", "good.tex")};
  const std::string text = to_json(findings);
  // Parsing throws on malformed JSON, so this also checks that the output is valid.
  const nlohmann::json parsed = nlohmann::json::parse(text);
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0]["path"], "bad\xEF\xBF\xBD.tex");
  EXPECT_EQ(parsed[1]["message"], "m\x01");
  // JSON does not allow raw control characters in strings. Byte 01 is therefore escaped in the
  // output and reads back unchanged.
  EXPECT_NE(text.find("\\u0001"), std::string::npos);
}

} // namespace
} // namespace quorvel::linter::render

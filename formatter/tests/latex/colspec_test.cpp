#include "latex/colspec.hpp"

#include <gtest/gtest.h>
#include <string>

namespace quorvel::formatter::colspec {
namespace {

constexpr Column L = Column::Left;
constexpr Column C = Column::Center;
constexpr Column R = Column::Right;

TEST(Colspec, ValidSpecifications) {
  struct Case {
    std::string text;
    std::vector<Column> columns;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"|||", {}},
      {"|l|c|r|", {L, C, R}},
      {" l  c ", {L, C}},
      {"*{3}{c}", {C, C, C}},
      {"*{ +2 }{lr}", {L, R, L, R}},
      {"*{0}{c}", {}},
      {"*{007}{|}", {}},
      {"@{}l@{}", {L}},
      {">{\\bfseries}c<{\\hfill}", {C}},
      {"!{\\vrule}r", {R}},
      {"p{3cm}m{\\linewidth}b{2em}", {L, L, L}},
      {"p {3cm}", {L}},
      {"p{\\dimexpr{1cm}+2pt}c", {L, C}},
      {"*{2}{*{2}{c}l}", {C, C, L, C, C, L}},
      {"l\u00a0r", {L, R}},
      {"*{1024}{c}", std::vector<Column>(1024, C)},
  };
  for (const Case& c : cases) {
    const std::optional<std::vector<Column>> parsed = parse(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.columns) << c.text;
    EXPECT_TRUE(is_valid(c.text)) << c.text;
  }
}

TEST(Colspec, InvalidSpecifications) {
  for (const std::string text : {
           "*{-1}{c}",
           "*{}{c}",
           "*{+}{c}",
           "*{2x}{c}",
           "*{2}",
           "*{2}{q}",
           "*{0}{X}",
           "X",
           "S",
           "L",
           "C",
           "R",
           "2",
           "{l}",
           "l}",
           "p",
           "p{3cm",
           "p{a\\}b}",
           "@",
           "l\u00e9",
           "*{99999999999999999999}{c}", // past 64 bits
       }) {
    EXPECT_FALSE(parse(text).has_value()) << text;
    EXPECT_FALSE(is_valid(text)) << text;
  }
}

// A repetition count has no bound of its own; the number of columns has, so that a hostile
// specification cannot exhaust memory or time.
TEST(Colspec, ColumnCountIsCapped) {
  EXPECT_FALSE(parse("*{1025}{c}").has_value());
  EXPECT_FALSE(parse("*{1000000000000}{c}").has_value());
  EXPECT_FALSE(parse("*{100000}{*{100000}{*{100000}{lr}}}").has_value());
  EXPECT_FALSE(parse("*{1024}{c}l").has_value());
  EXPECT_FALSE(parse(std::string(1025, 'l')).has_value());
  // Nothing to repeat: any count is fine.
  EXPECT_TRUE(parse("*{1000000000000}{|}").has_value());
  // Nesting deeper than any real specification is invalid rather than a deep recursion.
  std::string deep;
  for (int i = 0; i < 100000; ++i)
    deep += "*{1}{";
  deep += "c";
  deep += std::string(100000, '}');
  EXPECT_FALSE(parse(deep).has_value());
}

} // namespace
} // namespace quorvel::formatter::colspec

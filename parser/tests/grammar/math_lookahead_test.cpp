#include "grammar_fixture.hpp"
#include "parser/grammar/grammar.hpp"

#include <gtest/gtest.h>

namespace quorvel::parser::grammar {
namespace {

using testing::make_state;

TEST(FindCloser, Cases) {
  struct Case {
    const char* text;
    bool expected;
  };
  const Case cases[] = {
      {"\\(a\\)", true},
      {"\\[a\\]", true},
      {"\\(a\\]", false},                     // no `\)` at all
      {"\\(a\n\nb\\)", false},                // blank line
      {"\\(a\n%c\n b\\)", true},              // a comment line is no blank line
      {"\\(a{\n\n}b\\)", true},               // blank lines inside braces do not count
      {"\\(a{\\)}b", false},                  // closer inside braces only
      {"\\(a}\\)", false},                    // `}` at depth 0
      {"\\(\\begin{x}\n\n\\end{x}\\)", true}, // blank line inside an environment
      {"\\(a\\end{x}\\)", false},             // an environment boundary
      {"\\(\\begin{x}\\)\\end{x}", true},     // environments do not hide the closer
      {"\\(\\begin\n\n{x}\\)", false},        // `\begin` without name group: blank line counts
  };
  for (const auto& c : cases) {
    auto s = make_state(c.text);
    const std::string_view closer = std::string_view(c.text).substr(0, 2) == "\\(" ? "\\)" : "\\]";
    EXPECT_EQ(find_closer(s->p(), 0, closer), c.expected) << c.text;
  }
}

TEST(FindCloser, BoundedByRegionAndIgnoredBraces) {
  auto s = make_state("\\(a}b\\)");
  Parser& p = s->p();
  EXPECT_FALSE(find_closer(p, 0, "\\)"));
  p.ignored_braces.insert(s->at("}")); // an unpartnered brace of a macrocode region
  ++p.region_generation;               // as the grammar does when it installs a region's braces
  EXPECT_TRUE(find_closer(p, 0, "\\)"));
  p.region_limit = s->at("\\)");
  EXPECT_FALSE(find_closer(p, 0, "\\)"));
}

TEST(FindCloser, EnvironmentsAtExpl3PositionsAreNotCounted) {
  auto s = make_state("\\(\\end{x}\\)");
  Parser& p = s->p();
  EXPECT_FALSE(find_closer(p, 0, "\\)"));
  p.expl3_active = true;
  EXPECT_TRUE(find_closer(p, 0, "\\)"));
}

TEST(DollarCloserExists, Cases) {
  struct Case {
    const char* text;
    bool expected;
  };
  const Case cases[] = {
      {"$x$", true},      {"$5", false},     {"$a\n\nb$", false},
      {"{$a}$", false}, // asked at the `$` inside the group: `}` at depth 0
      {"$${a$}$$", true}, {"$$a$b$$", true}, {"$$a$", false}, // display needs two adjacent dollars
      {"$a{$}$", true},
  };
  for (const auto& c : cases) {
    auto s = make_state(c.text);
    s->p().pos = s->at("$");
    EXPECT_EQ(dollar_closer_exists(s->p()), c.expected) << c.text;
  }
}

TEST(DollarCloserExists, DefParameterDollarsOpenNothing) {
  auto s = make_state("\\def\\x$#1${} $");
  Parser& p = s->p();
  p.pos = s->at("$");
  EXPECT_FALSE(dollar_closer_exists(p));
  p.pos = s->at("$", 2);
  EXPECT_FALSE(dollar_closer_exists(p));
}

} // namespace
} // namespace quorvel::parser::grammar

#include "grammar_fixture.hpp"
#include "parser/grammar/grammar.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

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

// One scan follows every opener it meets. These texts pin the answer for each opener, asked on
// a fresh state and asked in order on one state (where later answers come from the memo).
TEST(CloserLookahead, AnswersForEveryOpener) {
  struct Case {
    const char* text;
    const char* opener; // `\(`, `\[` or `$`
    std::vector<bool> expected;
  };
  const Case cases[] = {
      {"\\(\\(\\(a\\)", "\\(", {true, true, true}}, // one closer ends every open search
      {"\\[\\[\\[a\\]", "\\[", {true, true, true}},
      {"\\(a{\\(b\\)}c\\)", "\\(", {true, true}}, // each depth closes its own
      {"\\(a{\\(b}\\)", "\\(", {true, false}},    // `}` ends the inner search only
      {"\\(a\\(b{\\)}", "\\(", {false, false}},   // a closer in braces closes nothing
      {"{\\(}\\(\\)", "\\(", {false, true}},
      {"\\(a\n\n\\(b\\)", "\\(", {false, true}}, // the blank line ends the first
      {"\\(\\begin{x}\\(\n\n\\end{x}\\)", "\\(", {true, false}},
      {"\\(x\\begin{a}\\(\\end{a}\\)", "\\(", {true, false}},
      {"\\(\\(\\end{x}\\)", "\\(", {false, false}}, // an `\\end` ends both searches
      {"\\(a\\(b\\)\\(c", "\\(", {true, true, false}},
      {"\\(a\\]\\(b\\)", "\\(", {true, true}}, // the other closer is a plain token
      {"$a$b$", "$", {true, true, false}},
      {"$a$b", "$", {true, false}},
      {"$a{$b}$", "$", {true, false, false}},
      {"$$a$$", "$", {true, true, false, false}},
      {"$$a$b$$", "$", {true, true, true, false, false}},
      {"$$$a$$$", "$", {true, true, true, false, false, false}},
      {"$${a$}$$", "$", {true, true, false, false, false}},
      {"$$a$\n\n$$", "$", {false, true, false, false, false}}, // a lone `$` closes no `$$`
      {"$$ $$ $ $$$ x $$", "$", {true, true, true, true, true, true, true, true, false, false}},
  };
  for (const auto& c : cases) {
    const auto tokens = testing::tokenize(c.text);
    std::vector<TokenIndex> openers;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].text() == c.opener) openers.push_back(static_cast<TokenIndex>(i));
    }
    ASSERT_EQ(openers.size(), c.expected.size()) << c.text;
    auto ask = [&c](Parser& p, TokenIndex opener) {
      const std::string_view o = c.opener;
      if (o == "$") {
        p.pos = opener;
        return dollar_closer_exists(p);
      }
      return find_closer(p, opener, o == "\\(" ? "\\)" : "\\]");
    };
    auto shared = testing::make_state(c.text);
    for (std::size_t k = 0; k < openers.size(); ++k) {
      auto fresh = testing::make_state(c.text);
      EXPECT_EQ(ask(fresh->p(), openers[k]), c.expected[k]) << c.text << " opener " << k;
      EXPECT_EQ(ask(shared->p(), openers[k]), c.expected[k]) << c.text << " opener " << k;
    }
  }
}

// A long run of openers without closers, then one closer: every opener is answered by one scan
// and each answer is right.
TEST(CloserLookahead, LongRunsOfOpeners) {
  for (const char* pair : {"\\(\\)", "\\[\\]"}) {
    const std::string_view opener = std::string_view(pair).substr(0, 2);
    const std::string_view closer = std::string_view(pair).substr(2, 2);
    std::string text;
    for (int i = 0; i < 3000; ++i)
      text += opener;
    text += "{";
    text += opener;
    text += "}";
    text += closer;
    auto s = testing::make_state(text);
    Parser& p = s->p();
    EXPECT_TRUE(find_closer(p, 0, closer));
    EXPECT_TRUE(find_closer(p, 2999, closer));
    EXPECT_FALSE(find_closer(p, s->at(opener, 3000), closer)); // its group closes first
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

// duplicate-key, unused-string and undefined-string.
#include "bib_lint_support.hpp"

#include <gtest/gtest.h>

namespace quorvel::bib::linter {
namespace {

using testing::lint_described;
using Strings = std::vector<std::string>;

TEST(BibDuplicateKey, Cases) {
  // Keys are compared without regard to case, so `key` collides with `Key`. The finding quotes the
  // spelling of the later entry, and the first definition is not reported.
  EXPECT_EQ(lint_described("@foo{Key, a = 1}\n@bar{key, a = 1}\n", "duplicate-key"),
            Strings{"duplicate-key `key`: cite key `key` is defined more than once"});
  // Each repeat gets a finding of its own: three definitions give two findings, the second spelled
  // `K`.
  EXPECT_EQ(lint_described("@foo{k}\n@foo{k}\n@foo{K}\n", "duplicate-key"),
            (Strings{"duplicate-key `k`: cite key `k` is defined more than once",
                     "duplicate-key `K`: cite key `K` is defined more than once"}));
  EXPECT_EQ(lint_described("@foo{a}\n@foo{b}\n", "duplicate-key"), Strings{});
}

// The messages give the macro name in lower case, while the marked slice keeps the spelling of the
// source: `Pub` is marked, `pub` is named. In the month case neither `aug` nor `Aug` is reported,
// although the text defines no such macro.
TEST(BibStringMacros, Cases) {
  const struct {
    std::string text;
    Strings expected;
  } cases[] = {
      {"@string{Pub = {P}}\n",
       {"unused-string `Pub`: `@string` macro `pub` is defined but never used"}},
      // A use inside another @string counts; a use before the definition counts as defined.
      {"@foo{k, p = b}\n@string{a = {A}}\n@string{b = a # {B}}\n", {}},
      {"@foo{k, publisher = CPU}\n",
       {"undefined-string `CPU`: `@string` macro `cpu` is used but never defined"}},
      {"@foo{k, month = aug, m = Aug, year = 2020}\n", {}},
      {"@preamble{ x # \"y\" }\n", {}},
      {"@string{cup = {C}}\n@foo{k, publisher = cpu}\n",
       {"unused-string `cup`: `@string` macro `cup` is defined but never used",
        "undefined-string `cpu`: `@string` macro `cpu` is used but never defined"}},
  };
  for (const auto& c : cases) {
    // The two rules are linted in separate runs and joined, so a row lists its unused macros
    // before its undefined ones wherever they stand in the text.
    Strings found = lint_described(c.text, "unused-string");
    for (std::string& line : lint_described(c.text, "undefined-string"))
      found.push_back(std::move(line));
    EXPECT_EQ(found, c.expected) << c.text;
  }
}

} // namespace
} // namespace quorvel::bib::linter

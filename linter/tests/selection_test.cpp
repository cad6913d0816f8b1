// Resolving `select` and `ignore` into the enabled ids and the unknown names.
#include "linter/registry.hpp"
#include "linter/selection.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel::linter::rules {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Names = std::vector<std::string>;

// Without a `select` the defaults apply. `parse` is enabled here too, but it is no rule id and has
// no place in the list of 42. The retired id `mismatched-delimiter` is not enabled.
TEST(Selection, DefaultEnablesEveryRuleButDashLength) {
  const RuleSelection selection = resolve_selection(std::nullopt, {});
  EXPECT_TRUE(selection.unknown.empty());
  // 33 LaTeX rules, then the 9 BibTeX rules that are no LaTeX ids.
  EXPECT_EQ(selection.enabled.size(), 42u);
  EXPECT_FALSE(selection.is_enabled("dash-length"));
  EXPECT_TRUE(selection.is_enabled("ellipsis"));
  EXPECT_TRUE(selection.is_enabled("duplicate-key"));
  EXPECT_TRUE(selection.is_enabled("parse"));
  EXPECT_FALSE(selection.is_enabled("mismatched-delimiter"));
  // Each id once: the two shared ids appear at their LaTeX places.
  EXPECT_EQ(std::count(selection.enabled.begin(), selection.enabled.end(), "inert-suppression"), 1);
  // The BibTeX ids come after the LaTeX ones, so the last entry is a BibTeX rule.
  EXPECT_EQ(selection.enabled.back(), "encoding-hints");
}

// An absent `select` and an empty one differ: `std::nullopt` stands for the default set of 42,
// while an empty list enables nothing. `ignore` is taken away afterwards, so a name in both lists
// ends up off, as `ellipsis` does in the row with 0 enabled ids.
TEST(Selection, Cases) {
  const struct {
    const char* name;
    std::optional<Names> select;
    Names ignore;
    std::vector<std::string_view> enabled; // empty: not checked (see `enabled_count`)
    // The count is checked in each row, also where the ids are not listed. Ignoring the shared
    // `inert-suppression` gives 42 - 1 = 41, because that id is listed once for both linters.
    std::size_t enabled_count;
    Names unknown;
  } cases[] = {
      {"select enables a rule that is off by default",
       Names{"dash-length"},
       {},
       {"dash-length"},
       1,
       {}},
      {"select keeps registry order",
       Names{"unknown-option", "abbreviation-spacing"},
       {},
       {"abbreviation-spacing", "unknown-option"},
       2,
       {}},
      {"repeated names in select count once",
       Names{"ellipsis", "ellipsis"},
       {},
       {"ellipsis"},
       1,
       {}},
      {"select with a BibTeX id",
       Names{"duplicate-key", "inert-suppression"},
       {},
       {"inert-suppression", "duplicate-key"},
       2,
       {}},
      {"parse is no rule id", Names{"parse"}, {}, {}, 0, {"parse"}},
      {"the retired id is known but enables nothing", Names{"mismatched-delimiter"}, {}, {}, 0, {}},
      {"an empty select enables nothing", Names{}, {}, {}, 0, {}},
      {"ignore a shared id turns it off for both linters",
       std::nullopt,
       {"inert-suppression"},
       {},
       41,
       {}},
      {"unknown names from select then ignore, duplicates kept",
       Names{"nope", "ellipsis", "nope"},
       {"zzz", "ellipsis"},
       {},
       0,
       {"nope", "nope", "zzz"}},
      {"unknown ignore changes nothing else",
       std::nullopt,
       {"no-such-rule"},
       {},
       42,
       {"no-such-rule"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RuleSelection selection = resolve_selection(c.select, c.ignore);
    // An empty list must skip the match: compared as it stands, it would demand that nothing is
    // enabled and fail the rows that expect 41 or 42.
    if (!c.enabled.empty()) {
      // The match is ordered, so it also proves that the ids come in registry order and not in the
      // order of `select`.
      EXPECT_THAT(selection.enabled, ElementsAreArray(c.enabled));
    }
    EXPECT_EQ(selection.enabled.size(), c.enabled_count);
    EXPECT_EQ(selection.unknown, c.unknown);
    // This holds even in rows with no enabled id, so `is_enabled` cannot answer for `parse` from
    // the list alone.
    EXPECT_TRUE(selection.is_enabled("parse"));
  }
  // The table row for this input checks only the count of 41; this shows that the id that went
  // missing is the ignored one.
  EXPECT_FALSE(
      resolve_selection(std::nullopt, {"inert-suppression"}).is_enabled("inert-suppression"));
}

} // namespace
} // namespace quorvel::linter::rules

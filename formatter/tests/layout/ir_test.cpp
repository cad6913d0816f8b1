/*
 * Pins down how layout trees are built, when they report that they must break, and what
 * normalisation changes in them. The builder cases check which empty values vanish and which
 * single values come back unwrapped, the break cases which children decide the answer, and the
 * normalisation cases which groups get marked. Equal payload() values mean that two handles share
 * one node, so those checks would fail for an equal but separate copy. Ir::normalize leaves its
 * replacement unset when no group needs marking, and its users then go on with the tree they
 * passed in.
 */
#include "internal_error_matchers.hpp"
#include "layout/ir.hpp"
#include "prefixed_block.hpp"

#include <array>
#include <gtest/gtest.h>

namespace quorvel::formatter {
namespace {

Ir t(const char* s) {
  return Ir::text(s);
}

TEST(IrBuilders, ConcatDropsEmptyAndUnwrapsSingles) {
  EXPECT_TRUE(Ir::concat(Ir::empty(), Ir::empty(), Ir()).is_empty());
  EXPECT_TRUE(Ir::concat(std::vector<Ir>{}).is_empty());

  const Ir a = t("a");
  const Ir single = Ir::concat(Ir::empty(), a);
  EXPECT_EQ(single.tag(), Ir::Text);
  EXPECT_EQ(single.payload(), a.payload()) << "the value itself, not a copy";

  // The three empties vanish wherever they stand, so the last text moves from argument 5 to item
  // 2.
  const Ir both = Ir::concat(t("a"), Ir::empty(), t("b"), Ir::empty(), Ir::empty(), t("c"));
  ASSERT_EQ(both.tag(), Ir::Concat);
  ASSERT_EQ(both.items().size(), 3u);
  EXPECT_EQ(both.items()[2].str(), "c");

  // A hard line goes before each word, not between words, so two words give four items: break, x,
  // break, y.
  std::vector<std::string> words{"x", "y"};
  const Ir lines = Ir::concat_text_lines(words);
  ASSERT_EQ(lines.items().size(), 4u);
  EXPECT_EQ(lines.items()[0].tag(), Ir::HardLine);
  EXPECT_EQ(lines.items()[3].str(), "y");
}

// Empty values are dropped before the lines are put in. Otherwise an empty in the middle would
// leave two lines in a row and upset the alternation of value and line. Two remaining values and
// one line make three items.
TEST(IrBuilders, FillPutsLinesBetweenNonEmptyValues) {
  EXPECT_TRUE(Ir::fill({}).is_empty());
  EXPECT_EQ(Ir::fill({Ir::empty(), t("a")}).tag(), Ir::Text);
  const Ir fill = Ir::fill({t("a"), Ir::empty(), t("b")});
  ASSERT_EQ(fill.tag(), Ir::Fill);
  ASSERT_EQ(fill.items().size(), 3u);
  EXPECT_EQ(fill.items()[0].str(), "a");
  EXPECT_EQ(fill.items()[1].tag(), Ir::Line);
  EXPECT_EQ(fill.items()[2].str(), "b");
  const std::array<Ir, 3> words{t("p"), Ir::empty(), t("r")};
  EXPECT_EQ(Ir::fill_range(words).items().size(), 3u);
}

// Unlike a concat or a fill, a wrapper is never simplified away: a group or indent around nothing
// keeps its own tag.
TEST(IrBuilders, WrappersKeepEmptyChildren) {
  const Ir group = Ir::group(Ir::empty());
  ASSERT_EQ(group.tag(), Ir::Group);
  EXPECT_TRUE(group.child().is_empty());
  EXPECT_FALSE(group.cached_will_break());
  EXPECT_FALSE(group.should_break());
  EXPECT_FALSE(group.custom_fit());
  EXPECT_EQ(Ir::indent(Ir::empty()).tag(), Ir::Indent);
  // The prefix for blank lines comes first and the one for other lines second. Swapping them would
  // still compile, as both are strings.
  const Ir block = Ir::line_prefixed(std::string("%"), "% ", t("x"));
  ASSERT_EQ(block.tag(), Ir::LinePrefixed);
  EXPECT_EQ(block.prefixes().prefix, "% ");
  EXPECT_EQ(block.prefixes().prefix_width, 2u);
  EXPECT_EQ(block.prefixes().blank_prefix, std::optional<std::string>("%"));
}

TEST(IrBuilders, TextsAndVerbatim) {
  // An empty text is a Text node and not the empty value, so builders that drop empties keep it.
  // That is why text_line("") below still has two items.
  const Ir empty_text = Ir::text("");
  EXPECT_EQ(empty_text.tag(), Ir::Text);
  EXPECT_EQ(empty_text.str(), "");

  const Ir line = Ir::text_line("");
  ASSERT_EQ(line.tag(), Ir::Concat);
  EXPECT_EQ(line.items()[0].tag(), Ir::Text);
  EXPECT_EQ(line.items()[1].tag(), Ir::HardLine);

  EXPECT_TRUE(Ir::verbatim("a\nb").has_newline());
  EXPECT_FALSE(Ir::verbatim("").has_newline());
  EXPECT_FALSE(Ir::verbatim_owned("ab").has_newline());
  // The string is ten bytes long but has seven characters. The last one counts as one column
  // although many terminals draw it two columns wide.
  EXPECT_EQ(Ir::text("h\xC3\xA9llo \xE4\xB8\xAD").str_width(), 7u) << "characters, not bytes";
}

TEST(IrBuilders, JoinSeparatesEveryItemEvenEmptyOnes) {
  // Both separators around the empty item stay, which gives a, s, s, b. The skipping variant
  // further down drops the empty item with one separator and keeps three items.
  const Ir joined = Ir::join(t("s"), {t("a"), Ir::empty(), t("b")});
  ASSERT_EQ(joined.tag(), Ir::Concat);
  std::string flat;
  for (const Ir& item : joined.items())
    flat += item.str();
  EXPECT_EQ(flat, "assb");
  EXPECT_EQ(Ir::join(t("s"), {t("a")}).str(), "a");
  EXPECT_TRUE(Ir::join(t("s"), {}).is_empty());

  const Ir skipping = Ir::join_nonempty(t("s"), {t("a"), Ir::empty(), t("b")});
  ASSERT_EQ(skipping.items().size(), 3u);
}

// Each pair holds an item and the flag of the gap before it. No gap comes before the first item,
// so its flag is discarded: flags 1, 0, 1 become the gap flags 0, 1. A single item comes back
// unwrapped.
TEST(IrBuilders, OptimalFillTakesFlagsOfTheGapBeforeEachItem) {
  const Ir one = Ir::optimal_fill({{t("a"), 1}}, 40);
  EXPECT_EQ(one.tag(), Ir::Text);
  EXPECT_TRUE(Ir::optimal_fill({}, 40).is_empty());

  const Ir fill = Ir::optimal_fill({{t("a"), 1}, {t("b"), 0}, {t("c"), 1}}, 40);
  ASSERT_EQ(fill.tag(), Ir::OptimalFill);
  EXPECT_EQ(fill.items().size(), 3u);
  EXPECT_EQ(fill.target(), 40u);
  ASSERT_EQ(fill.gap_flags().size(), 2u);
  EXPECT_EQ(fill.gap_flags()[0], 0);
  EXPECT_EQ(fill.gap_flags()[1], 1);

  // The optimal fill keeps empty items: the prose reflow drops them together with their flags.
  EXPECT_EQ(Ir::optimal_fill({{t("a"), 0}, {Ir::empty(), 0}}, 1).items().size(), 2u);
}

// Candidates are alternatives to choose from, so neither a lone one nor an empty one is simplified
// away. Having none at all is an internal error, as there would be nothing to choose.
TEST(IrBuilders, ConditionalGroupAllLinesKeepsEveryCandidate) {
  const Ir single = Ir::conditional_group_all_lines(std::vector<Ir>{t("a")});
  ASSERT_EQ(single.tag(), Ir::ConditionalGroupAllLines);
  EXPECT_EQ(single.items().size(), 1u);
  EXPECT_EQ(Ir::conditional_group_all_lines(t("a"), Ir::empty()).items().size(), 2u);
  EXPECT_INTERNAL_ERROR(Ir::conditional_group_all_lines(std::vector<Ir>{}),
                        "Ir::conditional_group_all_lines requires at least one candidate");
}

// Resetting a handle gives up only its own hold on the payload. The tree still reaches the text by
// two paths, and a copy of the tree keeps it alive after the tree itself is reset.
TEST(IrBuilders, SharedPayloadsOutliveTheirFirstHolder) {
  Ir shared = t("shared");
  Ir tree = Ir::if_fits(shared, Ir::group(shared));
  shared = Ir::empty();
  EXPECT_EQ(tree.first().str(), "shared");
  EXPECT_EQ(tree.second().child().payload(), tree.first().payload());
  Ir copy = tree;
  tree = Ir::empty();
  EXPECT_EQ(copy.second().child().str(), "shared");
}

TEST(IrWillBreak, ByVariant) {
  struct Case {
    const char* name;
    Ir node;
    bool expected;
  };
  const Ir hard = Ir::hard_line();
  // Where a node holds alternatives, only the first one counts, and Ir::IfBreak answers false even
  // if both of its branches break. Ir::list builds the conditional groups here because it also
  // accepts an empty list of candidates.
  const std::vector<Case> cases = {
      {"hard line", Ir::hard_line(), true},
      {"blank line", Ir::blank_line(), true},
      {"verbatim with line feed", Ir::verbatim("a\nb"), true},
      {"verbatim without", Ir::verbatim("ab"), false},
      {"zero-width verbatim with line feed", Ir::zero_width_verbatim("a\nb"), false},
      {"raw text", Ir::raw_text("a"), false},
      {"line", Ir::line(), false},
      {"concat", Ir::concat(t("a"), hard), true},
      {"fill", Ir::fill({t("a"), Ir::concat(t("b"), hard)}), true},
      {"indent", Ir::indent(hard), true},
      {"indent by", Ir::indent_by(3, hard), true},
      {"align", Ir::align(hard), true},
      {"prefixed", percent_block(hard), true},
      {"if fits takes first", Ir::if_fits(hard, t("a")), true},
      {"if fits ignores second", Ir::if_fits(t("a"), hard), false},
      {"if break never", Ir::if_break(hard, hard), false},
      {"conditional group: first", Ir::list(Ir::ConditionalGroup, {hard, t("a")}), true},
      {"conditional group: not second", Ir::list(Ir::ConditionalGroup, {t("a"), hard}), false},
      {"conditional group: none", Ir::list(Ir::ConditionalGroup, {}), false},
      {"optimal fill", Ir::optimal_fill({{t("a"), 0}, {hard, 0}}, 10), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.node.will_break(), c.expected) << c.name;
}

TEST(IrWillBreak, GroupAnswersFromItsCacheAlsoAfterNormalisation) {
  const Ir group = Ir::group(Ir::concat(t("a"), Ir::hard_line()));
  EXPECT_TRUE(group.will_break());
  // The hard answer comes from the content alone: an Ir::IfBreak child never breaks, so the group
  // says false although its should_break flag is set.
  const Ir quiet = Ir::group(Ir::if_break(t("a"), t("b")), {.should_break = true});
  EXPECT_FALSE(quiet.will_break()) << "should_break is not will_break";

  // Normalisation sets should_break on the outer group but keeps its cached answer.
  const Ir outer = Ir::group(Ir::concat(t("x"), Ir::group(Ir::hard_line(), {.custom_fit = true})));
  EXPECT_TRUE(outer.will_break());
  // The inner group has a custom fit and stays unmarked, but the break inside it still counts for
  // the plain outer group, which therefore needs a replacement.
  const NormalizeResult r = Ir::normalize(outer);
  ASSERT_TRUE(r.replacement);
  EXPECT_TRUE(r.replacement->should_break());
  EXPECT_TRUE(r.replacement->cached_will_break());
}

TEST(IrNormalize, MarksPlainGroupsThatHoldForcedBreaks) {
  const Ir plain = Ir::group(Ir::concat(t("a"), Ir::hard_line(), t("b")));
  const NormalizeResult r = Ir::normalize(plain);
  EXPECT_TRUE(r.forced);
  ASSERT_TRUE(r.replacement);
  EXPECT_TRUE(r.replacement->should_break());
  EXPECT_EQ(r.replacement->child().payload(), plain.child().payload()) << "child shared";

  // The same hard line that marks the group above has no effect behind an Ir::IfBreak, so the
  // group is left alone and nothing is reported upwards.
  const Ir guarded = Ir::group(Ir::if_break(Ir::hard_line(), t("a")));
  const NormalizeResult g = Ir::normalize(guarded);
  EXPECT_FALSE(g.forced);
  EXPECT_FALSE(g.replacement) << "Ir::IfBreak never counts as forced";
}

TEST(IrNormalize, CustomFitGroupsKeepTheirFlagButReportForced) {
  const Ir custom =
      Ir::group(Ir::hard_line(), {.custom_fit = true, .fit_mode = FitMode::FirstLine});
  const NormalizeResult c = Ir::normalize(custom);
  EXPECT_TRUE(c.forced);
  EXPECT_FALSE(c.replacement);

  // Marking the outer group replaces that one node only. The indent and the custom-fit group below
  // it are the same payloads as before, and the inner flag stays false.
  const Ir outer = Ir::group(Ir::indent(custom));
  const NormalizeResult o = Ir::normalize(outer);
  ASSERT_TRUE(o.replacement);
  EXPECT_TRUE(o.replacement->should_break());
  EXPECT_FALSE(o.replacement->child().child().should_break());
  EXPECT_EQ(o.replacement->child().payload(), outer.child().payload());
}

TEST(IrNormalize, NothingToMarkMeansNoReplacement) {
  // The two results are independent. The hard line makes the whole tree forced, but it stands
  // beside the groups and not inside one, so there is nothing to mark.
  const Ir tree = Ir::concat(Ir::group(Ir::fill({t("a"), t("b")})), Ir::hard_line(),
                             Ir::indent(Ir::group(Ir::concat(t("c"), Ir::line(), t("d")))));
  const NormalizeResult r = Ir::normalize(tree);
  EXPECT_TRUE(r.forced);
  EXPECT_FALSE(r.replacement);
}

TEST(IrNormalize, RebuildsOnlyChangedPathsAndKeepsPayloads) {
  const Ir untouched = Ir::group(t("u"));
  // Only the group in the middle of the fill needs marking. Every node from there up to the root
  // must be rebuilt, while the siblings, the prefixes and the gap flags are to be taken over
  // without a copy.
  const Ir flags_fill = Ir::optimal_fill(
      {{t("a"), 0}, {Ir::group(Ir::concat(t("b"), Ir::hard_line())), 1}, {untouched, 0}}, 30);
  const Ir root = Ir::if_fits(percent_block(Ir::indent_by(3, flags_fill)), untouched);
  const NormalizeResult r = Ir::normalize(root);
  ASSERT_TRUE(r.replacement);
  // The path runs from the Ir::IfFits root through its first branch, the prefixed block and the
  // indent down to the fill. The reference points into the replacement and is valid as long as r
  // lives.
  const Ir& fill = r.replacement->first().child().child();
  EXPECT_EQ(r.replacement->first().child().amount(), 3u);
  EXPECT_EQ(r.replacement->first().prefixes().prefix, "% ");
  EXPECT_EQ(&r.replacement->first().prefixes(), &root.first().prefixes()) << "prefixes shared";
  ASSERT_EQ(fill.tag(), Ir::OptimalFill);
  EXPECT_EQ(fill.target(), 30u);
  EXPECT_EQ(fill.gap_flags().data(), flags_fill.gap_flags().data()) << "gap flags shared";
  EXPECT_EQ(fill.items()[0].payload(), flags_fill.items()[0].payload());
  EXPECT_TRUE(fill.items()[1].should_break());
  EXPECT_EQ(fill.items()[2].payload(), untouched.payload());
  EXPECT_EQ(r.replacement->second().payload(), untouched.payload());
  EXPECT_FALSE(Ir::normalize(*r.replacement).replacement) << "a normalised tree stays";
}

TEST(IrNormalize, ChildrenCopyOnWrite) {
  const Ir a = t("a");
  const Ir marked = Ir::group(Ir::hard_line());
  const std::vector<Ir> items{a, marked, a};
  // The result has a vector of its own only if some child changed, and its unchanged children keep
  // their payloads. first_forced looks at child 0 alone, here a plain text, while any_forced
  // covers them all.
  const NormalizeChildrenResult r = Ir::normalize_children(items);
  EXPECT_TRUE(r.any_forced);
  EXPECT_FALSE(r.first_forced);
  ASSERT_TRUE(r.replacement);
  EXPECT_EQ((*r.replacement)[0].payload(), a.payload());
  EXPECT_TRUE((*r.replacement)[1].should_break());
  EXPECT_EQ((*r.replacement)[2].payload(), a.payload());

  const NormalizeChildrenResult none = Ir::normalize_children(std::vector<Ir>{Ir::hard_line()});
  EXPECT_TRUE(none.first_forced);
  EXPECT_FALSE(none.replacement);
  EXPECT_FALSE(Ir::normalize_children({}).first_forced);
}

TEST(IrNormalize, SharedSubtreesStaySharedInTheReplacement) {
  // Without a memo of shared payloads this tree of depth 60 would take 2^60 visits and its
  // replacement would lose all sharing.
  Ir node = Ir::group(Ir::concat(t("leaf"), Ir::hard_line()));
  // Each step holds the previous node twice, so 60 steps add a small number of payloads but double
  // the number of paths each time. The innermost group is the only one to be marked, and its
  // change has to travel up through all of them.
  for (int i = 0; i < 60; ++i)
    node = Ir::if_break(node, Ir::indent(node));
  const NormalizeResult r = Ir::normalize(node);
  ASSERT_TRUE(r.replacement);
  // The root is an Ir::IfBreak, which hides the hard line at the bottom. A replacement can thus be
  // needed even though nothing is forced.
  EXPECT_FALSE(r.forced);
  const Ir& flat = r.replacement->flat();
  const Ir& broken = r.replacement->broken().child();
  EXPECT_EQ(flat.payload(), broken.payload());
}

} // namespace
} // namespace quorvel::formatter

/*
 * Checks how collect turns directive comments in a syntax tree into protected text ranges. The
 * tests build small trees by hand, so no parser takes part, and compare the recorded entries and
 * their statuses with three kinds of region: formatting, linting as a whole, and linting of single
 * rules. Expected ranges are mostly looked up in the tree's own text instead of being written as
 * offsets, so the text of a tree and the needles searched in it have to change together. The final
 * test exercises the range merging by itself.
 */
#include "directives/collect.hpp"
#include "directives/regions.hpp"
#include "support/tree_dsl.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::directives {
namespace {

using K = syntax::SyntaxKind;
using S = DirectiveStatus;
using testing::El;
using testing::node;
using testing::tok;
using tree::TextRange;

El comment(std::string text) {
  return tok(K::COMMENT, std::move(text));
}
El nl() {
  return tok(K::NEWLINE, "\n");
}
El ws() {
  return tok(K::WHITESPACE, " ");
}
El word(std::string text) {
  return tok(K::WORD, std::move(text));
}
El command(std::string name) {
  return node(K::COMMAND, {tok(K::CONTROL_WORD, std::move(name))});
}
El name_group(std::string name) {
  return node(K::NAME_GROUP, {tok(K::L_BRACE, "{"), word(std::move(name)), tok(K::R_BRACE, "}")});
}
// There is no END node, so the text is `\begin{x}` followed directly by the body: a body of `e`
// gives `\begin{x}e`.
El environment(std::vector<El> body) {
  std::vector<El> kids{node(K::BEGIN, {tok(K::CONTROL_WORD, "\\begin"), name_group("x")})};
  kids.insert(kids.end(), body.begin(), body.end());
  return node(K::ENVIRONMENT, kids);
}

// The range of the n-th occurrence of a piece of the document's text.
TextRange find(const tree::SyntaxNode& root, std::string_view needle, int nth = 0) {
  const std::string text = root.text();
  std::size_t at = text.find(needle);
  // nth counts from zero, and each search restarts one byte after the previous hit.
  for (; nth > 0; --nth)
    at = text.find(needle, at + 1);
  EXPECT_NE(at, std::string::npos) << needle;
  // `at` takes a start and a length, while the two-argument constructor used in span takes a start
  // and an end.
  return TextRange::at(static_cast<tree::TextSize>(at), static_cast<tree::TextSize>(needle.size()));
}

// Stops where `to` starts, because the `on` comment that closes a region is not part of it.
TextRange span(TextRange from, TextRange to) {
  return TextRange(from.start(), to.start());
}

std::vector<S> statuses(const Directives& d) {
  std::vector<S> out;
  for (const DirectiveEntry& e : d.entries)
    out.push_back(e.status);
  return out;
}

TEST(Collect, OffAndOnProtectFromTheTargetToTheOnComment) {
  const auto r = testing::root({node(
      K::PARAGRAPH, {word("a"), nl(), comment("% quorvel-format off"), nl(), command("\\x"), ws(),
                     word("y"), nl(), comment("%% quorvel-format on"), nl(), word("b")})});
  const Directives d = collect(r);
  ASSERT_EQ(d.entries.size(), 2u);
  EXPECT_EQ(statuses(d), (std::vector<S>{S::Effective, S::Effective}));
  EXPECT_EQ(d.entries[0].comment_range, find(r, "% quorvel-format off"));
  EXPECT_EQ(d.entries[0].name_range, find(r, "quorvel-format"));
  // The name range covers the family name alone, without the percent signs before it or the verb
  // after it.
  EXPECT_EQ(d.entries[1].name_range, find(r, "quorvel-format", 1));
  // Protection begins at `\x`, the first construct after the `off`, so the comment and its line
  // break stay outside.
  EXPECT_EQ(d.format_regions, (std::vector{span(find(r, "\\x"), find(r, "%% quorvel-format on"))}));
  EXPECT_TRUE(d.lint_regions.empty());
  EXPECT_TRUE(d.rule_regions.empty());
}

TEST(Collect, AnOffNeverClosedRunsToTheEndAndIsReported) {
  const auto r = testing::root({node(K::PARAGRAPH, {comment("% quorvel-lint off rule-a"), nl(),
                                                    command("\\x"), nl(), word("z")})});
  const Directives d = collect(r);
  // OpenOff marks the missing `on`, but the region is still produced and reaches the end of the
  // root.
  EXPECT_EQ(statuses(d), (std::vector<S>{S::OpenOff}));
  ASSERT_EQ(d.rule_regions.count("rule-a"), 1u);
  EXPECT_EQ(d.rule_regions.at("rule-a"),
            (std::vector{TextRange(find(r, "\\x").start(), r.text_range().end())}));
  EXPECT_TRUE(d.lint_regions.empty());
}

TEST(Collect, OnClosesOnlyAnOffOfTheSameFamilyAndSelector) {
  const auto r = testing::root(
      {node(K::PARAGRAPH, {comment("% quorvel-lint off x"), nl(), comment("% quorvel-lint on"),
                           nl(), comment("% quorvel on x"), nl(), command("\\a"), nl(),
                           comment("% quorvel-lint on x"), nl(), word("b")})});
  const Directives d = collect(r);
  // The first `on` lacks the selector `x` and the second belongs to another family, so both are
  // unmatched and `x` stays open until the last comment. The region still starts at `\a`, since
  // the search for a target passes over the comments in between.
  EXPECT_EQ(statuses(d),
            (std::vector<S>{S::Effective, S::UnmatchedOn, S::UnmatchedOn, S::Effective}));
  ASSERT_EQ(d.rule_regions.count("x"), 1u);
  EXPECT_EQ(d.rule_regions.at("x"),
            (std::vector{span(find(r, "\\a"), find(r, "% quorvel-lint on x"))}));
  EXPECT_TRUE(d.lint_regions.empty());
  EXPECT_TRUE(d.format_regions.empty());
}

TEST(Collect, ASecondOffWhileOneIsOpenChangesNothing) {
  const auto r =
      testing::root({node(K::PARAGRAPH, {comment("% quorvel-format off"), nl(), command("\\a"),
                                         nl(), comment("% quorvel-format off"), nl(),
                                         command("\\b"), nl(), comment("% quorvel-format on"), nl(),
                                         word("c"), nl(), comment("% quorvel-format on"), nl()})});
  const Directives d = collect(r);
  // Offs do not nest: the first `on` ends the region for both, which leaves the last `on` with
  // nothing to close. The redundant `off` still counts as effective.
  EXPECT_EQ(statuses(d),
            (std::vector<S>{S::Effective, S::Effective, S::Effective, S::UnmatchedOn}));
  EXPECT_EQ(d.format_regions, (std::vector{span(find(r, "\\a"), find(r, "% quorvel-format on"))}));
}

TEST(Collect, AnOffWhoseTargetFollowsItsOnProtectsNothing) {
  // Two directive lines in a row: both look past each other to the same construct.
  const auto r =
      testing::root({node(K::PARAGRAPH, {word("a"), nl(), comment("% quorvel-format off"), nl(),
                                         comment("% quorvel-format on"), nl(), command("\\x")})});
  const Directives d = collect(r);
  EXPECT_EQ(statuses(d), (std::vector<S>{S::Effective, S::Effective}));
  // The region would start at `\x`, which lies after the `on` that ends it, so nothing is stored
  // although both directives matched.
  EXPECT_TRUE(d.format_regions.empty());
}

// One row of the skip table: the children of the root, and the text expected to be protected, or
// nullopt where the skip finds nothing to apply to.
struct TargetCase {
  const char* name;
  std::vector<El> children;
  std::optional<std::string> target; // text of the skipped construct
};

// The search passes white space, line breaks and other comments, then climbs one parent at a time
// until a construct follows. A documentation block is the exception: its skip applies to the
// command that contains it, so the protected text begins with the skip comment itself.
TEST(Collect, SkipAppliesToTheNextConstructUpTheTree) {
  const std::string skip = "% quorvel-format skip";
  const TargetCase cases[] = {
      {"next node in the parent",
       {node(K::PARAGRAPH, {comment(skip), nl(), ws(), command("\\a"), word("b")})},
       "\\a"},
      {"next word, past other comments",
       {node(K::PARAGRAPH, {comment(skip), nl(), comment("% note"), nl(), word("w")})},
       "w"},
      {"a construct after the parent",
       {node(K::PARAGRAPH, {word("a"), nl(), comment(skip), nl()}), nl(), environment({word("e")})},
       "\\begin{x}e"},
      {"a construct after the grandparent",
       {environment({node(K::PARAGRAPH, {word("a"), nl(), comment(skip), nl()})}), nl(),
        command("\\z")},
       "\\z"},
      {"the construct a documentation block documents",
       {node(K::COMMAND,
             {node(K::DOC_COMMENT, {comment(skip), nl()}), tok(K::CONTROL_WORD, "\\f"),
              node(K::GROUP, {tok(K::L_BRACE, "{"), word("x"), tok(K::R_BRACE, "}")})})},
       skip + "\n\\f{x}"},
      {"nothing after it",
       {node(K::PARAGRAPH, {word("a"), nl(), comment(skip)}), nl()},
       std::nullopt},
  };
  for (const TargetCase& c : cases) {
    const auto r = testing::root(c.children);
    const Directives d = collect(r);
    ASSERT_EQ(d.entries.size(), 1u) << c.name;
    if (c.target) {
      EXPECT_EQ(d.entries[0].status, S::Effective) << c.name;
      // find returns the first occurrence, so a target's text must not appear earlier in its tree.
      EXPECT_EQ(d.format_regions, (std::vector{find(r, *c.target)})) << c.name;
    } else {
      EXPECT_EQ(d.entries[0].status, S::NoTarget) << c.name;
      EXPECT_TRUE(d.format_regions.empty()) << c.name;
    }
  }
}

TEST(Collect, FamiliesChooseTheirRegionLists) {
  const auto r = testing::root(
      {node(K::PARAGRAPH, {comment("% quorvel skip"), nl(), command("\\a"), nl(),
                           comment("% quorvel-lint skip dash-length extra"), nl(), command("\\b"),
                           nl(), comment("% quorvel-ignore-file: all rules"), nl(),
                           comment("% quorvel-ignore-file cite-style"), nl(), word("c")})});
  const Directives d = collect(r);
  const TextRange whole = r.text_range();
  EXPECT_EQ(d.format_regions, (std::vector{find(r, "\\a")}));
  EXPECT_EQ(d.lint_regions, (std::vector{whole}));
  // Two rules, not three: a selector is a single word, so `extra` gets no region. In the file-wide
  // directive with a colon, `all rules` is only a reason, so that directive covers linting as a
  // whole.
  ASSERT_EQ(d.rule_regions.size(), 2u);
  EXPECT_EQ(d.rule_regions.at("dash-length"), (std::vector{find(r, "\\b")}));
  EXPECT_EQ(d.rule_regions.at("cite-style"), (std::vector{whole}));
  EXPECT_EQ(d.entries[2].name_range, find(r, "quorvel-ignore-file"));
  EXPECT_TRUE(d.entries[3].directive.retired);
}

TEST(Collect, AnOffNeverReachesBackOverThePreviousDirective) {
  // In a documentation block both directives target the documented command, which starts
  // before them; the `off` then starts where the `skip` comment ends.
  const auto r =
      testing::root({node(K::COMMAND, {node(K::DOC_COMMENT, {comment("% quorvel-lint skip a"), nl(),
                                                             comment("% quorvel-lint off"), nl()}),
                                       tok(K::CONTROL_WORD, "\\f")})});
  const Directives d = collect(r);
  EXPECT_EQ(statuses(d), (std::vector<S>{S::Effective, S::OpenOff}));
  EXPECT_EQ(d.rule_regions.at("a"), (std::vector{r.text_range()}));
  const TextRange first = find(r, "% quorvel-lint skip a");
  // Starting at the command, as a documentation block's target normally would, would put the
  // region at offset 0 and cover the `skip` comment before the `off`.
  EXPECT_EQ(d.lint_regions, (std::vector{TextRange(first.end(), r.text_range().end())}));
}

TEST(Collect, TouchingFormatRegionsMerge) {
  // The off/on region ends where the documented command \b starts; the skip covers \b.
  const auto r = testing::root(
      {comment("% quorvel-format off"), nl(), command("\\a"), nl(),
       node(K::COMMAND, {node(K::DOC_COMMENT, {comment("% quorvel-format on"), nl(),
                                               comment("% quorvel-format skip"), nl()}),
                         tok(K::CONTROL_WORD, "\\b")}),
       nl(), word("c")});
  const Directives d = collect(r);
  EXPECT_EQ(statuses(d), (std::vector<S>{S::Effective, S::Effective, S::Effective}));
  // The documentation block is the first child of the second command, so that command starts at
  // the `on` comment. In offsets, off/on gives 21 to 24 and the skip 24 to 68; they share only the
  // boundary 24 and still become one range, 21 to 68.
  EXPECT_EQ(d.format_regions,
            (std::vector{TextRange(find(r, "\\a").start(), find(r, "\\b").end())}));
}

TEST(Collect, ADirectiveOnADocumentationLineIsRecordedInTheMargin) {
  // %·quorvel-format·off⏎%·text⏎ in a .dtx source: the `%` is a margin, the rest prose.
  const auto r = testing::root(
      {node(K::PARAGRAPH, {tok(K::DOC_MARGIN, "%"), ws(), word("quorvel-format"), ws(), word("off"),
                           nl(), tok(K::DOC_MARGIN, "%"), ws(), word("text"), nl()})});
  const Directives d = collect(r);
  ASSERT_EQ(d.entries.size(), 1u);
  EXPECT_EQ(d.entries[0].status, S::InMargin);
  // The range spans five tokens, from the margin to the word `off`, and leaves out the line break.
  // InMargin records the directive without protecting anything.
  EXPECT_EQ(d.entries[0].comment_range, find(r, "% quorvel-format off"));
  EXPECT_EQ(d.entries[0].name_range, find(r, "quorvel-format"));
  EXPECT_TRUE(d.format_regions.empty());
}

TEST(Collect, AMarginLineEndsAtALineBreakInsideAToken) {
  const auto r =
      testing::root({node(K::PARAGRAPH, {tok(K::DOC_MARGIN, "%"), ws(), word("quorvel"), ws(),
                                         word("skip"), tok(K::WHITESPACE, " \n "), word("next")})});
  const Directives d = collect(r);
  ASSERT_EQ(d.entries.size(), 1u);
  EXPECT_EQ(d.entries[0].status, S::InMargin);
  // The white-space token holds a space, a line break and another space. Only the first space
  // belongs to this line, so the range ends inside the token.
  EXPECT_EQ(d.entries[0].comment_range, find(r, "% quorvel skip "));
  EXPECT_TRUE(d.format_regions.empty());
  EXPECT_TRUE(d.lint_regions.empty());
}

TEST(Collect, ACommentRightAfterAMarginIsAnOrdinaryComment) {
  // %% quorvel-format off: the second `%` opens a real comment, which is read once, as a comment.
  const auto r = testing::root({node(
      K::PARAGRAPH, {tok(K::DOC_MARGIN, "%"), comment("% quorvel-format off"), nl(), word("x"),
                     nl(), tok(K::DOC_MARGIN, "%"), comment("% quorvel-format on"), nl()})});
  const Directives d = collect(r);
  EXPECT_EQ(statuses(d), (std::vector<S>{S::Effective, S::Effective}));
  // The line starts with two percent signs and this needle matches from the second, so the margin
  // is not part of the comment range.
  EXPECT_EQ(d.entries[0].comment_range, find(r, "% quorvel-format off"));
  // The region ends at the closing comment token, so the margin sign just before it is still
  // inside.
  EXPECT_EQ(d.format_regions, (std::vector{span(find(r, "x"), find(r, "% quorvel-format on"))}));
}

TEST(Collect, DeeplyNestedTreesDoNotExhaustTheStack) {
  // Deep enough that a walk using one call frame per level would risk overflowing the stack. The
  // comment sits in the innermost group, so finding its target means climbing out of every group.
  constexpr int kDepth = 200000;
  tree::GreenBuilder b;
  b.start_node(syntax::to_raw(K::ROOT));
  for (int i = 0; i < kDepth; ++i) {
    b.start_node(syntax::to_raw(K::GROUP));
    b.token(syntax::to_raw(K::L_BRACE), "{");
  }
  b.token(syntax::to_raw(K::COMMENT), "% quorvel-lint skip");
  b.token(syntax::to_raw(K::NEWLINE), "\n");
  // The groups get no closing brace, so only a line break follows the comment inside them.
  for (int i = 0; i < kDepth; ++i)
    b.finish_node();
  b.token(syntax::to_raw(K::WORD), "after");
  // Closes ROOT, which makes `after` the next sibling of the outermost group.
  b.finish_node();
  const auto r = tree::SyntaxNode::new_root(b.finish());
  const Directives d = collect(r);
  ASSERT_EQ(d.entries.size(), 1u);
  EXPECT_EQ(d.lint_regions, (std::vector{find(r, "after")}));
}

// In the fifth case, sorting gives 1-5, 4-6, 10-10, 10-12: the first pair overlaps and becomes
// 1-6, and the empty range is absorbed by 10-12. An empty range with no neighbour is kept, and
// duplicates collapse to one.
TEST(SortAndMerge, SortsAndJoinsOverlappingAndTouchingRanges) {
  using V = std::vector<TextRange>;
  const std::pair<V, V> cases[] = {
      {{}, {}},
      {{{5, 9}, {1, 3}}, {{1, 3}, {5, 9}}},
      {{{1, 3}, {3, 6}}, {{1, 6}}},
      {{{1, 8}, {2, 4}}, {{1, 8}}},
      {{{4, 6}, {1, 5}, {10, 10}, {10, 12}}, {{1, 6}, {10, 12}}},
      {{{2, 2}, {2, 2}}, {{2, 2}}},
  };
  // The bindings copy each row, because sort_and_merge changes its argument in place and the table
  // is const.
  for (auto [input, expected] : cases) {
    sort_and_merge(input);
    EXPECT_EQ(input, expected);
  }
}

} // namespace
} // namespace quorvel::directives

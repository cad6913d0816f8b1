// The driver's preparations: the context fields it derives from the options, documented-source
// detection, and the expl3 regions with their four passes.
#include "latex/expl3_regions.hpp"
#include "latex/regions.hpp"
#include "latex/session.hpp"
#include "layout_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

namespace quorvel::formatter::core {
namespace {

using testing::parse_tree;
using Spans = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Flattens the ranges, in their order, to start and end pairs, so that two region lists compare
// with a single EXPECT_EQ and a mismatch prints plain offsets.
Spans spans_of(const Regions& regions) {
  Spans out;
  for (const tree::TextRange r : regions)
    out.emplace_back(r.start(), r.end());
  return out;
}

// The inverse of spans_of: the tables below write regions as number pairs. Nothing is sorted or
// merged here, so a table must list its spans in the order the tested function is to receive them.
Regions regions_of(const Spans& spans) {
  Regions out;
  for (const auto& [start, end] : spans)
    out.emplace_back(start, end);
  return out;
}

// The expl3 regions of a text as the substrings they cover.
// The regions are found by the walk of their own and, as the session finds them, from the
// switch candidates of the facts walk: both must agree.
std::vector<std::string> expl3_texts(const std::string& text, bool dtx = false) {
  const tree::SyntaxNode root = parse_tree(text, dtx);
  const Regions regions = expl3_regions(root);
  // An EXPECT, since a fatal assertion cannot be used in a function that returns a value: on a
  // mismatch the test fails with the text shown, and the regions of the first walk are still
  // returned and compared by the caller.
  EXPECT_EQ(spans_of(expl3_regions(root, true, document_facts(root).switch_candidates)),
            spans_of(regions))
      << text;
  std::vector<std::string> out;
  for (const tree::TextRange r : regions)
    out.push_back(text.substr(r.start(), r.len()));
  return out;
}

TEST(Driver, TargetWidthAndMathWrapFollowTheOptions) {
  // The four values fit the line width less 15 with a floor of 1: 80 gives 65, 17 gives 2 and 16
  // gives 1. At width 1 an unsigned subtraction without the floor would wrap around to a huge
  // width.
  EXPECT_EQ(target_width(80), 65u);
  EXPECT_EQ(target_width(16), 1u);
  EXPECT_EQ(target_width(1), 1u);
  EXPECT_EQ(target_width(17), 2u);

  // Auto alone looks at the wrap mode: Preserve keeps math as written and the other four modes
  // break it. An explicit choice wins even where it goes against the wrap mode, as the last two
  // checks show.
  EXPECT_EQ(resolve_math_wrap(MathWrap::Auto, WrapMode::Preserve), MathWrap::Preserve);
  for (const WrapMode wrap :
       {WrapMode::Reflow, WrapMode::Stable, WrapMode::Sentence, WrapMode::Semantic}) {
    EXPECT_EQ(resolve_math_wrap(MathWrap::Auto, wrap), MathWrap::Break);
  }
  EXPECT_EQ(resolve_math_wrap(MathWrap::SingleLine, WrapMode::Preserve), MathWrap::SingleLine);
  EXPECT_EQ(resolve_math_wrap(MathWrap::Preserve, WrapMode::Reflow), MathWrap::Preserve);

  // The context carries them.
  const tree::SyntaxNode root = parse_tree("x\n");
  LayoutOptions layout;
  // A width of 10 lies under the floor, so the context must report a target width of 1, not a
  // wrapped-around difference.
  layout.line_width = 10;
  layout.indent_width = 4;
  layout.wrap = WrapMode::Preserve;
  layout.item_indent = ItemIndent::None;
  const ProseOptions prose{{"abbr."}, Lang::German};
  const FormatSession session(root, prose, layout, semantic::SignatureDb{}, FormatMode::document());
  const FormatContext context = session.context();
  EXPECT_EQ(context.target_width, 1u);
  EXPECT_EQ(context.indent_width, 4u);
  EXPECT_EQ(context.math_wrap, MathWrap::Preserve);
  EXPECT_EQ(context.item_indent, ItemIndent::None);
  // Compared by address: the context has to refer to the very profile object that profile_for
  // returns, not to an equal copy.
  EXPECT_EQ(&context.profile.get(), &profile_for(Lang::German));
  ASSERT_EQ(context.abbreviations.size(), 1u);
  EXPECT_FALSE(context.dtx || context.margins_absorbed || context.verbatim_constructs ||
               context.soft_breaks || context.trial_flow);
  EXPECT_TRUE(context.off_regions.empty());
  EXPECT_FALSE(context.absorbed_break || context.skip_doc_comment);
}

TEST(Driver, DocumentDefinitionsAreMergedIntoTheCallersDeclarations) {
  const tree::SyntaxNode root = parse_tree("\\newcommand{\\mine}[1]{#1}\n");
  semantic::SignatureDb callers;
  callers.insert_command(tree::CompactString("theirs"), semantic::CommandSignature{});
  const FormatSession session(root, {}, {}, callers, FormatMode::document());
  const FormatContext context = session.context();
  // Signatures are looked up by name without the backslash, although the document defines the
  // command as `\mine`.
  EXPECT_NE(context.signatures().command("mine"), nullptr);
  EXPECT_NE(context.signatures().command("theirs"), nullptr);
  EXPECT_EQ(callers.command("mine"), nullptr); // the caller's set is only read
}

TEST(Driver, OneMarginOrGuardMakesADocumentedSource) {
  // The tree is parsed as a documented source here, yet a percent sign after other text on its
  // line is no margin, so the answer is still no.
  EXPECT_FALSE(is_documented_source(parse_tree("a % comment\n", true)));
  // The only margin stands on the last line, after code and a blank line, so a search that gave up
  // early would miss it.
  EXPECT_TRUE(is_documented_source(parse_tree("\\a\n\\b\n\n% last line\n", true)));
  EXPECT_TRUE(is_documented_source(parse_tree("\\a\n%<*driver>\n\\b\n", true)));
  // With the documented-source flag off, a percent sign at the start of a line is an ordinary
  // comment.
  EXPECT_FALSE(is_documented_source(parse_tree("% not documented\n", false)));
}

TEST(Driver, FormatDirectivesGiveTheOffRegions) {
  const std::string text = "a\n% quorvel-format off\nb\n% quorvel-format on\nc\n";
  const tree::SyntaxNode root = parse_tree(text);
  const FormatSession session(root, {}, {}, semantic::SignatureDb{}, FormatMode::document());
  const FormatContext context = session.context();
  // Fatal on purpose: front() on an empty list would be undefined behaviour.
  ASSERT_EQ(context.off_regions.size(), 1u);
  const tree::TextRange r = context.off_regions.front();
  // Only asks that the line between the directives lies in the region; whether the directive lines
  // belong to it is left open.
  EXPECT_NE(text.substr(r.start(), r.len()).find("b\n"), std::string::npos);

  const tree::SyntaxNode whole = parse_tree("% quorvel-format skip-file\nx\n");
  const FormatSession skip(whole, {}, {}, semantic::SignatureDb{}, FormatMode::document());
  ASSERT_EQ(skip.context().off_regions.size(), 1u);
  // The region equals the range of the root, so the directive's own line is covered along with the
  // text after it.
  EXPECT_EQ(skip.context().off_regions.front(), whole.text_range());
}

TEST(SubtractRanges, KeepsThePiecesNoSpanCovers) {
  // Ranges are half-open, so spans that only touch 5 to 10 at its ends take nothing away. In the
  // row with two ranges, the span 9 to 21 cuts the end of the first and the start of the second: 6
  // to 9 is left of one, and 21 to 25 and 26 to 30 of the other. A span must therefore stay in
  // play after the range it first meets.
  const struct {
    Spans ranges;
    Spans spans;
    Spans expected;
  } cases[] = {
      {{{0, 10}}, {}, {{0, 10}}},
      {{{0, 10}}, {{2, 4}, {6, 7}}, {{0, 2}, {4, 6}, {7, 10}}},
      {{{0, 10}}, {{0, 10}}, {}},
      {{{0, 10}}, {{0, 3}, {8, 12}}, {{3, 8}}},
      {{{5, 10}, {20, 30}}, {{0, 6}, {9, 21}, {25, 26}}, {{6, 9}, {21, 25}, {26, 30}}},
      {{{5, 10}}, {{0, 5}, {10, 15}}, {{5, 10}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(spans_of(subtract_ranges(regions_of(c.ranges), regions_of(c.spans))), c.expected);
}

// The stretch an answer of `starts_in_region` holds for, and the answer itself, at region
// starts and ends, between regions, before the first and after the last.
TEST(RegionStretch, AgreesWithStartsInRegionUpToItsEnd) {
  // The first two regions touch at 10 and are not merged: from offset 9 the answer holds until 10
  // and from 10 until 12, although both offsets are inside.
  const Spans spans = {{5, 10}, {10, 12}, {20, 30}};
  const Regions regions = regions_of(spans);
  const struct {
    tree::TextSize offset;
    bool inside;
    // Exclusive end of the stretch: the end of the region around the offset, else the start of the
    // next region, or the largest offset when no region follows.
    tree::TextSize until;
  } cases[] = {
      {0, false, 5},   {4, false, 5},  {5, true, 10},
      {9, true, 10},   {10, true, 12}, {12, false, 20},
      {19, false, 20}, {20, true, 30}, {30, false, std::numeric_limits<tree::TextSize>::max()},
  };
  for (const auto& c : cases) {
    const RegionStretch stretch = region_stretch(regions, c.offset);
    EXPECT_EQ(stretch.inside, c.inside) << c.offset;
    EXPECT_EQ(stretch.until, c.until) << c.offset;
    // Asks again at each offset of the stretch. The cap of 40 keeps the last row, whose stretch
    // has no real end, from looping over the whole offset range, and still goes past the last
    // region, which ends at 30.
    for (tree::TextSize at = c.offset; at < std::min<tree::TextSize>(stretch.until, 40); ++at)
      EXPECT_EQ(starts_in_region(regions, at), c.inside) << c.offset << " " << at;
  }
  // With no regions a single answer holds for every offset, so a caller need not ask again.
  EXPECT_EQ(region_stretch({}, 7).until, std::numeric_limits<tree::TextSize>::max());
  EXPECT_FALSE(region_stretch({}, 7).inside);
}

TEST(Expl3Regions, SwitchesAreClassifiedByTheirWholeText) {
  // 0 stands for a switch that opens a region, 1 for one that closes it and 2 for any other text.
  // The name must match in full and with its backslash: a longer name that begins like a switch is
  // 2.
  EXPECT_EQ(expl3_switch_kind("\\ExplSyntaxOn"), 0);
  EXPECT_EQ(expl3_switch_kind("\\ProvidesExplFile"), 0);
  EXPECT_EQ(expl3_switch_kind("\\ProvidesExplClass"), 0);
  EXPECT_EQ(expl3_switch_kind("\\ProvidesExplPackage"), 0);
  EXPECT_EQ(expl3_switch_kind("\\ExplSyntaxOff"), 1);
  EXPECT_EQ(expl3_switch_kind("\\ExplSyntaxOnX"), 2);
  EXPECT_EQ(expl3_switch_kind("ExplSyntaxOn"), 2);
  EXPECT_EQ(expl3_switch_kind("\\ProvidesPackage"), 2);
}

TEST(Expl3Regions, OpenAtDocumentLevelSwitchesOnly) {
  // A region includes its switches: it starts at the backslash of the opening one and ends with
  // the last letter of the closing one, leaving the line break after it outside.
  const struct {
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"a\n\\ExplSyntaxOn\n\\cs_new:Npn \\x: {}\n\\ExplSyntaxOff\nb\n",
       {"\\ExplSyntaxOn\n\\cs_new:Npn \\x: {}\n\\ExplSyntaxOff"}},
      // Without a close, the region runs to the end of the text.
      {"\\ExplSyntaxOn\n\\x:n\n", {"\\ExplSyntaxOn\n\\x:n\n"}},
      // A second opening switch inside a region is ignored.
      {"\\ExplSyntaxOn a \\ExplSyntaxOn b \\ExplSyntaxOff c",
       {"\\ExplSyntaxOn a \\ExplSyntaxOn b \\ExplSyntaxOff"}},
      // A close before any opening is ignored.
      {"\\ExplSyntaxOff a \\ExplSyntaxOn b", {"\\ExplSyntaxOn b"}},
      // Inside an argument, and when defined or assigned, a switch does not count.
      {"\\newcommand{\\a}{\\ExplSyntaxOn}\n", {}},
      {"\\def\\ExplSyntaxOn{x}\n\\let\\ExplSyntaxOn\\relax\n", {}},
      {"\\gdef\\ExplSyntaxOn{}\\futurelet\\ExplSyntaxOn\n", {}},
      {"\\ProvidesExplPackage{p}{2024}{1}{d}\n\\x:n\n",
       {"\\ProvidesExplPackage{p}{2024}{1}{d}\n\\x:n\n"}},
      {"no switches at all\n", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(expl3_texts(c.text), c.expected) << c.text;
}

TEST(Expl3Regions, DocumentedSourcesCountOnlyCodeBlocksWithoutMarginsAndGuardBlocks) {
  // No macrocode environment: nothing, whatever the switches.
  EXPECT_EQ(expl3_texts("% doc\n\\ExplSyntaxOn\n\\x:n\n", true), std::vector<std::string>{});

  // There is no closing switch in this text, so it is the end of the code block that ends the last
  // piece.
  const std::string source = "% \\ExplSyntaxOn doc\n"
                             "%    \\begin{macrocode}\n"
                             "\\ExplSyntaxOn\n"
                             "\\a:n\n"
                             "%<*one>\n"
                             "\\b:n\n"
                             "%<*two>\n"
                             "%<three>\n"
                             "\\c:n\n"
                             "%    \\end{macrocode}\n";
  // Code inside the block, without the margin line of the `\end` and without the two
  // consecutive guard lines; the single guard line stays.
  EXPECT_EQ(expl3_texts(source, true),
            (std::vector<std::string>{"\\ExplSyntaxOn\n\\a:n\n%<*one>\n\\b:n\n", "\\c:n\n"}));
}

TEST(Expl3Regions, MacrocodeBodiesRunBetweenBeginAndEnd) {
  const std::string text = "%    \\begin{macrocode}\n\\x\n%    \\end{macrocode}\n"
                           "%    \\begin{macrocode*}\n\\y\n%    \\end{macrocode*}\n";
  // A body starts right after the brace of `\begin{macrocode}` and stops right before `\end`, so
  // it holds the line break of the first line and the margin of the last. The expl3 regions above
  // leave that margin out; code that uses these bodies directly still has it. The starred form
  // counts as well.
  const Regions bodies = macrocode_bodies(parse_tree(text, true));
  // Fatal, because the checks below index both bodies.
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(text.substr(bodies[0].start(), bodies[0].len()), "\n\\x\n%    ");
  EXPECT_EQ(text.substr(bodies[1].start(), bodies[1].len()), "\n\\y\n%    ");
}

} // namespace
} // namespace quorvel::formatter::core

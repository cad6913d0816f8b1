// The services the node handlers share: measurements, span counts, overlays, edge trims,
// absorbed line breaks, a hanging row, and the joins of inline runs and list segments.
#include "latex/edge_trim.hpp"
#include "latex/joins.hpp"
#include "latex/layout_services.hpp"
#include "latex/session.hpp"
#include "layout/printer.hpp"
#include "layout_fixture.hpp"

#include <gtest/gtest.h>

namespace quorvel::formatter::core {
namespace {

using syntax::SyntaxKind;

// Copies the direct children, nodes and tokens alike, of the first paragraph in preorder, so an
// index into the result is a position among siblings. A tree without a paragraph gives an empty
// list, so a test checks the size before it counts on an element.
std::vector<tree::SyntaxElement> paragraph_elements(const tree::SyntaxNode& root) {
  const std::optional<tree::SyntaxNode> paragraph = testing::find_node(root, SyntaxKind::PARAGRAPH);
  std::vector<tree::SyntaxElement> out;
  if (!paragraph) return out;
  for (std::uint32_t i = 0; i < paragraph->child_count(); ++i)
    out.push_back(paragraph->child_at(i));
  return out;
}

// White space around the number and a leading plus are accepted. A minus, a sign alone, trailing
// letters and empty text give no count, and neither does a number of 23 digits, which a 64-bit
// size cannot hold: it must be refused, not wrapped around.
TEST(LayoutServices, SpanCounts) {
  const std::pair<const char*, std::optional<std::size_t>> cases[] = {
      {" 3 ", 3},           {"+3", 3},
      {"12", 12},           {"-3", std::nullopt},
      {"3a", std::nullopt}, {"", std::nullopt},
      {"+", std::nullopt},  {"99999999999999999999999", std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(parse_span_count(text), expected) << text;
}

TEST(LayoutServices, FlatWidthCountsCharacters) {
  // Each é takes two bytes but counts once: 3 for the word, 0 for the soft line, 1 for x, 1 for
  // the line as a space and 1 for y make 6. Counting bytes would give 8.
  EXPECT_EQ(flat_width(Ir::concat(Ir::text("\xC3\xA9t\xC3\xA9"), Ir::soft_line(), Ir::text("x"),
                                  Ir::line(), Ir::text("y"))),
            6u);
}

TEST(LayoutServices, ItemOverlays) {
  const tree::SyntaxNode root = testing::parse_tree("\\item <1-> text\n\\item <2\n -|alert@3> x\n");
  const std::vector<tree::SyntaxElement> all = paragraph_elements(root);
  ASSERT_FALSE(all.empty());
  // After the first `\item`: the overlay (`<1->`) and the index after its last element.
  std::optional<std::pair<std::string, std::size_t>> found;
  // The search starts at the element right after a node, and the first overlay found ends the
  // loop.
  for (std::size_t i = 0; i < all.size() && !found; ++i) {
    if (all[i].is_node()) found = item_overlay(all, i + 1);
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first, "<1->");
  // Spread over a line break: one space in its place.
  std::optional<std::pair<std::string, std::size_t>> spread;
  int items = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // The counter moves only on nodes, since the token test fails first; the second node of the
    // paragraph is the second `\item`.
    if (all[i].is_node() && ++items == 2) spread = item_overlay(all, i + 1);
  }
  ASSERT_TRUE(spread);
  EXPECT_EQ(spread->first, "<2 -|alert@3>");

  // The overlay in this text has a comment inside. Put on one line, as the spread overlay above
  // is, the `%` would swallow the closing `>`.
  const tree::SyntaxNode other = testing::parse_tree("x [opt] y\nz <a % c\n>\n");
  const std::vector<tree::SyntaxElement> elements = paragraph_elements(other);
  EXPECT_FALSE(item_overlay(elements, 1)) << "an element that does not start with <";
  std::size_t angle = 0;
  while (angle < elements.size() &&
         !(elements[angle].is_token() && elements[angle].token().text().starts_with('<')))
    ++angle;
  EXPECT_FALSE(item_overlay(elements, angle)) << "a comment before the closing >";
}

TEST(LayoutServices, BlankEdges) {
  // With false the front edge is trimmed: the hard line and the blank text both go, and the break
  // is what comes back. That leaves x and the empty item, of which the trim at the end (true)
  // takes the latter.
  std::vector<Ir> list = {Ir::hard_line(), Ir::verbatim("  "), Ir::text("x"), Ir::empty()};
  const Ir removed = trim_blank_edge(list, false);
  EXPECT_EQ(removed.tag(), Ir::HardLine);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(trim_blank_edge(list, true).is_empty()) << "only an empty item at the end";
  EXPECT_EQ(list.size(), 1u);

  // Trims look into nested concatenations through their edge item.
  const Ir layout = Ir::concat({Ir::hard_line(), Ir::verbatim("  "),
                                Ir::concat(Ir::verbatim(""), Ir::hard_line()), Ir::verbatim("x"),
                                Ir::blank_line()});
  // Three items go from the front: the break, the blank text and the nested concatenation, which
  // holds nothing but empty text and a break. The blank line at the other end is untouched and
  // prints as two line feeds.
  const TrimResult front = trim_leading_breaks(layout);
  EXPECT_EQ(printer::print({}, front.layout), "x\n\n");
  const TrimResult back = trim_trailing_breaks(layout);
  EXPECT_TRUE(back.removed_blank_line);
  // A line feed in verbatim text is never trimmed, nor is a no-break space.
  EXPECT_EQ(trim_leading_breaks(Ir::verbatim("\n")).layout.tag(), Ir::Verbatim);
  EXPECT_EQ(trim_leading_breaks(Ir::verbatim("\xC2\xA0")).layout.tag(), Ir::Verbatim);

  // Nothing to remove: the layout comes back as it is, not rebuilt.
  const Ir kept = Ir::concat(Ir::concat(Ir::text("a"), Ir::line()), Ir::hard_line(), Ir::text("b"));
  EXPECT_EQ(trim_leading_breaks(kept).layout.payload(), kept.payload());
  EXPECT_EQ(trim_trailing_breaks(kept).layout.payload(), kept.payload());
  // A break deep at the edge, or a concatenation that building again would change (one item,
  // an empty item), is still trimmed and built again.
  const Ir deep = Ir::concat(Ir::concat(Ir::hard_line(), Ir::text("a")), Ir::text("b"));
  EXPECT_EQ(printer::print({}, trim_leading_breaks(deep).layout), "ab");
  // `Ir::list` keeps the single item wrapped; building again unwraps it, so the result is the text
  // itself. In the next case the empty item in the middle drops out, leaving two of three.
  EXPECT_EQ(trim_trailing_breaks(Ir::list(Ir::Concat, {Ir::text("a")})).layout.tag(), Ir::Text);
  const TrimResult gap =
      trim_trailing_breaks(Ir::list(Ir::Concat, {Ir::text("a"), Ir::empty(), Ir::text("b")}));
  ASSERT_EQ(gap.layout.tag(), Ir::Concat);
  EXPECT_EQ(gap.layout.items().size(), 2u);
}

// The backslash at the line end takes the line feed into its own token, so what follows starts a
// line although no separate line break stands before it. The range of two bytes is the backslash
// and its line feed; before the first element there is nothing to absorb.
TEST(LayoutServices, AbsorbedLineBreakBeforeAnElement) {
  const tree::SyntaxNode root = testing::parse_tree("a\\\n b\n");
  const FormatSession session(root, {}, {}, semantic::SignatureDb{}, FormatMode::document());
  const std::vector<tree::SyntaxElement> elements = paragraph_elements(root);
  ASSERT_GE(elements.size(), 3u);
  const FormatContext at_start = line_before(session.context(), elements, 0);
  EXPECT_FALSE(at_start.absorbed_break);
  const FormatContext after = line_before(session.context(), elements, elements.size() - 1);
  ASSERT_TRUE(after.absorbed_break);
  EXPECT_EQ(after.absorbed_break->end() - after.absorbed_break->start(), 2u);
}

TEST(LayoutServices, WordsAndBreaksOnly) {
  const tree::SyntaxNode plain = testing::parse_tree("{a b \\\\ c}\n");
  const std::optional<tree::SyntaxNode> group = testing::find_node(plain, SyntaxKind::GROUP);
  ASSERT_TRUE(group);
  std::vector<tree::SyntaxElement> children;
  for (std::uint32_t i = 0; i < group->child_count(); ++i)
    children.push_back(group->child_at(i));
  EXPECT_TRUE(only_words_and_breaks(children));
  // One command among the words is enough for a no, while the `\\` above counts as a break.
  const tree::SyntaxNode command = testing::parse_tree("{a \\emph{b}}\n");
  const std::optional<tree::SyntaxNode> with = testing::find_node(command, SyntaxKind::GROUP);
  std::vector<tree::SyntaxElement> mixed;
  for (std::uint32_t i = 0; i < with->child_count(); ++i)
    mixed.push_back(with->child_at(i));
  EXPECT_FALSE(only_words_and_breaks(mixed));
}

TEST(LayoutServices, HangingRow) {
  // A head and the items attached to it, which hang at the column after the head.
  std::vector<RowItem> items(3);
  items[0].layout = Ir::text("head");
  items[1].layout = Ir::text("x");
  items[1].attached = true;
  // As the expected texts show, this gap is a space that may become a line break, while the gap of
  // y below puts nothing between x and y.
  items[1].gap_kind = 1;
  items[2].layout = Ir::text("y");
  items[2].gap_kind = 3;
  // One anchor for each item, all naming the head at index 0.
  const std::vector<std::uint32_t> anchors = {0, 0, 0};
  const HangingRow row{{}, 0, items, false, anchors};
  EXPECT_EQ(printer::print({80, 2}, hanging_row(row, 0, false)), "head xy");
  // The row needs 7 columns and has 5, so the gap breaks. The hang is the head's 4 columns plus
  // one for the space, 5 in all, and xy stays together though it runs past the width.
  EXPECT_EQ(printer::print({5, 2}, hanging_row(row, 0, false)), "head\n     xy");
  // A budget indents the whole row.
  EXPECT_EQ(printer::print({5, 2}, Ir::concat(Ir::text("ab"), hanging_row(row, 3, true))),
            "ab\n   head\n        xy");
}

TEST(Joins, InlineRunsAndSegmentsSkipEmptyPieces) {
  const tree::SyntaxNode root = testing::parse_tree("a  b\n");
  const FormatSession session(root, {}, {}, semantic::SignatureDb{}, FormatMode::document());
  const std::vector<tree::SyntaxElement> elements = paragraph_elements(root);
  // The empty run in the middle must not leave two separators in a row.
  const std::vector<std::span<const tree::SyntaxElement>> runs = {
      std::span(elements), std::span<const tree::SyntaxElement>(), std::span(elements)};
  EXPECT_EQ(printer::print({}, join_inline(Ir::text(" | "), runs, session.context())), "a b | a b");
  // Only one of the three segments has content, so no separator is written before or after it.
  const std::vector<std::vector<tree::SyntaxElement>> segments = {{}, elements, {}};
  EXPECT_EQ(printer::print({}, join_mapped(Ir::text(" | "), segments, session.context())), "a b");
}

} // namespace
} // namespace quorvel::formatter::core

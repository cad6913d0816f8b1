/*
 * Checks how rows of table cells become a layout with aligned columns. Plain cells are padded to
 * the column widths and joined into text, a cell with its own layout stops the alignment for the
 * rest of its row, and raw rows are only trimmed line by line. Most expectations are on the
 * printed result, some on the nodes themselves. The last test covers the helpers that join strings
 * and comments or turn a layout into a comment block.
 */
#include "document/parse_document.hpp"
#include "latex/comment_block.hpp"
#include "latex/table_rows.hpp"
#include "layout/printer.hpp"

#include <gtest/gtest.h>

namespace quorvel::formatter {
namespace {

// Width 200 is wider than any line here, so line breaks in the output come from the layout or its
// text and not from wrapping.
std::string show(const Ir& ir) {
  return printer::print(printer::PrintOptions{200, 2}, ir);
}

// By default a cell defers to the alignment of its column. A cell with its own alignment, such as
// the centred one below, does not need an entry in the list.
TableCell cell(std::string text, std::uint8_t align = kAlignOfColumn, std::size_t span = 1) {
  TableCell c;
  c.text = std::move(text);
  c.align = align;
  c.span = span;
  return c;
}

TableRow cells(std::vector<TableCell> cs, std::optional<std::string> row_end = std::nullopt,
               std::optional<std::string> trailing = std::nullopt) {
  return TableRow{TableRow::Cells{std::move(cs), std::move(row_end), std::move(trailing)}};
}

TEST(TableRows, AlignedCells) {
  struct Case {
    const char* name;
    TableRow row;
    std::vector<std::size_t> widths;
    std::vector<std::uint8_t> aligns;
    std::size_t end_column;
    std::string expected;
  };
  // The span of two takes the widths 3 and 4 plus 3 for the " & " it covers, 10 in all, so "a"
  // gets 9 spaces before it. A slack of 3 is split into 1 before and 2 after. With end column 10,
  // "a & b" is 5 wide and gets 5 spaces of padding, then one more before the row end. "é" is two
  // bytes but one character, so it still gets a space in a column of width 2.
  const std::vector<Case> cases = {
      {"left-aligned, no spaces after the last cell",
       cells({cell("a"), cell("bb"), cell("c")}),
       {2, 2, 1},
       {0, 0, 0},
       0,
       "a  & bb & c"},
      {"right-aligned first column",
       cells({cell("a"), cell("bb"), cell("c")}),
       {2, 2, 1},
       {2, 0, 0},
       0,
       " a & bb & c"},
      {"centred with a slack of 3",
       cells({cell("a", kAlignCentre), cell("b")}),
       {4, 1},
       {},
       0,
       " a   & b"},
      {"empty first cell in a column of width 0",
       cells({cell(""), cell("x")}),
       {0, 1},
       {},
       0,
       "& x"},
      {"a span covers the separators",
       cells({cell("a", kAlignRight, 2), cell("b")}),
       {3, 4, 1},
       {},
       0,
       "         a & b"},
      {"columns past the lists count 0 and align left",
       cells({cell("a"), cell("b"), cell("c")}),
       {1},
       {},
       0,
       "a & b & c"},
      {"row end aligned at the end column",
       cells({cell("a"), cell("b")}, "\\\\"),
       {1, 1},
       {},
       10,
       "a & b      \\\\"},
      {"row end and trailing text",
       cells({cell("a")}, "\\\\", "% note"),
       {1},
       {},
       3,
       "a   \\\\ % note"},
      {"no row end, no padding", cells({cell("a")}, std::nullopt, "% c"), {1}, {}, 10, "a % c"},
      {"characters, not bytes",
       cells({cell("\xC3\xA9"), cell("b")}, "\\\\"),
       {2, 1},
       {},
       8,
       "\xC3\xA9  & b   \\\\"},
  };
  for (const Case& c : cases) {
    const Ir ir = table_rows(Ir::hard_line(), {c.row}, c.widths, c.aligns, c.end_column);
    // Without a layout cell, a single row is one text node. The tag is checked first because str()
    // is read next.
    ASSERT_EQ(ir.tag(), Ir::Text) << c.name;
    EXPECT_EQ(ir.str(), c.expected) << c.name;
  }
}

TEST(TableRows, LayoutCellStartsUnderItsOffsetAndEndsTheAlignedCells) {
  TableCell layout;
  layout.layout = Ir::concat(Ir::text("p"), Ir::hard_line(), Ir::text("q"));
  layout.layout_offset = 2;
  const Ir ir =
      table_rows(Ir::hard_line(), {cells({cell("x"), layout}, "\\\\")}, {1, 5, 5}, {}, 30);
  ASSERT_EQ(ir.tag(), Ir::Concat);
  ASSERT_EQ(ir.items().size(), 3u);
  EXPECT_EQ(ir.items()[0].str(), "x & ");
  ASSERT_EQ(ir.items()[1].tag(), Ir::IndentBy);
  // The 4 columns of "x & " plus the offset of 2 give 6, which is where the "q" after the hard
  // line lands.
  EXPECT_EQ(ir.items()[1].amount(), 6u);
  EXPECT_EQ(ir.items()[2].str(), " \\\\") << "no padding when a cell has a layout";
  EXPECT_EQ(show(ir), "x & p\n      q \\\\");

  // The cells after a layout cell are never lost: they follow it unaligned, as written.
  const Ir more = table_rows(Ir::hard_line(),
                             {cells({cell("x"), layout, cell("kept"), cell("too")}, "\\\\", "% c")},
                             {1, 5, 5, 5}, {}, 30);
  EXPECT_EQ(show(more), "x & p\n      q & kept & too \\\\ % c");

  TableCell first;
  first.layout = Ir::text("z");
  const Ir unwrapped = table_rows(Ir::hard_line(), {cells({first})}, {}, {}, 0);
  EXPECT_EQ(unwrapped.items()[1].tag(), Ir::Text) << "offset 0 is not wrapped";
}

TEST(TableRows, RawRowsAndSeparators) {
  // The raw row loses the blanks around each of its lines, including the tab and the carriage
  // return. The empty row adds no text, but the separators on both sides of it remain and show as
  // one empty line.
  const std::vector<TableRow> rows = {
      TableRow{TableRow::Raw{"  one  \r\n\ttwo\n three"}},
      TableRow{TableRow::Raw{""}},
      cells({cell("a")}),
  };
  const Ir ir = table_rows(Ir::hard_line(), rows, {1}, {}, 0);
  EXPECT_EQ(show(ir), "one\ntwo\nthree\n\na") << "an empty row still gets its separators";
  EXPECT_TRUE(table_rows(Ir::hard_line(), {}, {}, {}, 0).is_empty());
}

TEST(Joins, StringsCommentsAndCommentBlocks) {
  // The strings may contain line breaks themselves, and these are printed as they are.
  EXPECT_EQ(show(Ir::join_strings(Ir::text(", "), {"a", "b\nc"})), "a, b\nc");
  EXPECT_TRUE(Ir::join_strings(Ir::text(", "), {}).is_empty());

  // Comment lines at the top level are direct children of the root, the paragraph between
  // them is not a comment.
  const parser::ParseOutput parsed = document::parse_document("% one\n% two\n\ntext\n");
  EXPECT_EQ(show(join_comments(Ir::hard_line(), parsed.syntax())), "% one\n% two");

  const parser::ParseOutput plain = document::parse_document("no comments");
  EXPECT_TRUE(join_comments(Ir::hard_line(), plain.syntax()).is_empty());

  EXPECT_TRUE(comment_block(Ir::empty()).is_empty());
  // The blank line becomes a bare "%" with no space after it.
  EXPECT_EQ(show(comment_block(Ir::concat(Ir::text("a"), Ir::blank_line(), Ir::text("b")))),
            "% a\n%\n% b");
}

} // namespace
} // namespace quorvel::formatter

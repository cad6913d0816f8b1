/*
 * Lays out table rows, one piece per row, and joins the pieces with the caller's separator. A raw
 * row is only split and trimmed, while a row of cells is built from left to right with a running
 * width that places the padding, a cell's own layout and the row end. Column widths, alignments
 * and the end column are taken as given, so nothing here measures one row against another.
 */
#include "latex/table_rows.hpp"

#include "latex/blanks.hpp"
#include "layout/width.hpp"

#include <algorithm>

namespace quorvel::formatter {

namespace {

// One raw row: every line trimmed and joined with hard line breaks.
Ir raw_row(std::string_view text) {
  std::vector<Ir> lines;
  std::size_t begin = 0;
  // Empty text gives no lines, and a final line feed adds no empty line after it: "a\nb\n" gives
  // two lines.
  while (begin < text.size()) {
    const std::size_t lf = text.find('\n', begin);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(begin, end - begin);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(Ir::text(std::string(trim_blanks(line))));
    if (lf == std::string_view::npos) break;
    begin = lf + 1;
  }
  return Ir::join(Ir::hard_line(), std::move(lines));
}

std::uint8_t column_align(const std::vector<std::uint8_t>& aligns, std::size_t column) {
  return column < aligns.size() ? aligns[column] : kAlignLeft;
}

Ir cells_row(const TableRow::Cells& row, const std::vector<std::size_t>& widths,
             const std::vector<std::uint8_t>& aligns, std::size_t end_column) {
  std::string text;
  std::size_t text_chars = 0;
  const auto append = [&](std::string_view s) {
    text += s;
    text_chars = sat_add(text_chars, text_width(s));
  };
  const auto append_spaces = [&](std::size_t n) {
    text.append(n, ' ');
    text_chars = sat_add(text_chars, n);
  };

  std::optional<Ir> layout;
  // The cells after a layout cell: written after it as they are, never dropped.
  std::string after_layout;
  std::size_t column = 0;
  for (std::size_t i = 0; i < row.cells.size(); ++i) {
    const TableCell& cell = row.cells[i];
    // Once a layout is set, the running width no longer tells where the line stands, so later
    // cells are neither padded nor aligned.
    if (layout) {
      after_layout += " & ";
      after_layout += cell.text;
      continue;
    }
    // The text is still empty when the cells before were empty and got no padding; the row then
    // starts with "& ", without a leading space.
    if (i > 0) append(text.empty() ? "& " : " & ");
    if (cell.layout) {
      const std::size_t offset = sat_add(text_chars, cell.layout_offset);
      layout = (offset != 0 && !cell.layout->is_empty()) ? Ir::indent_by(offset, *cell.layout)
                                                         : *cell.layout;
      continue;
    }
    // Columns past the list of widths count 0.
    std::size_t room = 0;
    const std::size_t span_end = std::min(sat_add(column, cell.span), widths.size());
    for (std::size_t c = column; c < span_end; ++c)
      room = sat_add(room, widths[c]);
    // A spanning cell also covers the " & " between its columns, three characters each: widths 4
    // and 5 with span 2 give 4 + 5 + 3 = 12.
    room = sat_add(room, sat_mul(3, sat_sub(cell.span, 1)));
    const std::size_t width = text_width(cell.text);
    const std::size_t slack = sat_sub(room, width);
    const std::uint8_t align =
        cell.align == kAlignOfColumn ? column_align(aligns, column) : cell.align;
    const bool last = i + 1 == row.cells.size();
    if (align == kAlignLeft) {
      append(cell.text);
      // The last cell gets no padding here, so a row without a row end has no blanks after its
      // text.
      if (!last) append_spaces(slack);
    } else if (align == kAlignCentre) {
      // An odd slack puts the extra space after the text: 5 becomes 2 before and 3 after.
      append_spaces(slack / 2);
      append(cell.text);
      if (!last) append_spaces(slack - slack / 2);
    } else {
      append_spaces(slack);
      append(cell.text);
    }
    column = sat_add(column, cell.span);
  }

  std::string end_text = std::move(after_layout);
  if (row.row_end) {
    // The row end brings its own space: with 7 characters and an end column of 10, three spaces
    // are added and the row end follows the fourth. A longer row keeps just that one space.
    if (!layout && text_chars < end_column) append_spaces(end_column - text_chars);
    end_text += " " + *row.row_end;
  }
  if (row.trailing) end_text += " " + *row.trailing;
  if (!layout) return Ir::text(text + end_text);
  return Ir::concat(Ir::text(std::move(text)), std::move(*layout), Ir::text(std::move(end_text)));
}

} // namespace

Ir table_rows(Ir separator, const std::vector<TableRow>& rows,
              const std::vector<std::size_t>& column_widths,
              const std::vector<std::uint8_t>& column_aligns, std::size_t end_column) {
  std::vector<Ir> pieces;
  pieces.reserve(rows.size());
  for (const TableRow& row : rows) {
    if (const auto* raw = std::get_if<TableRow::Raw>(&row.row)) {
      pieces.push_back(raw_row(raw->text));
    } else {
      pieces.push_back(
          cells_row(std::get<TableRow::Cells>(row.row), column_widths, column_aligns, end_column));
    }
  }
  return Ir::join(std::move(separator), std::move(pieces));
}

} // namespace quorvel::formatter

#pragma once

// The rows of tabular-like environments, laid out by `table_rows`: cells filled with spaces to
// aligned columns and row ends aligned at one column.

#include "layout/ir.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quorvel::formatter {

// Cell alignments (any other value than these counts as right-aligned).
inline constexpr std::uint8_t kAlignLeft = 0;
inline constexpr std::uint8_t kAlignCentre = 1;
inline constexpr std::uint8_t kAlignRight = 2;
inline constexpr std::uint8_t kAlignOfColumn = 255; // take the alignment of the first column

struct TableCell {
  std::string text;              // the content as one line of text
  std::optional<Ir> layout;      // laid out by this instead of `text`; ends the aligned cells
                                 // (later cells follow it unaligned, " & " and their text)
  std::size_t layout_offset = 0; // added to the row width so far: where `layout` starts
  std::size_t span = 1;          // columns the cell covers
  std::uint8_t align = kAlignLeft;
};

struct TableRow {
  // A row taken over line by line, without alignment.
  struct Raw {
    std::string text;
  };
  // An aligned row: `row_end` is written after the cells, aligned at the end column, and
  // `trailing` after it.
  struct Cells {
    std::vector<TableCell> cells;
    std::optional<std::string> row_end;
    std::optional<std::string> trailing;
  };
  std::variant<Raw, Cells> row;
};

// The rows joined by `separator`. A cell without its own layout is padded to the width of
// the columns it spans (columns past `column_widths` count 0) and aligned as it asks
// (`kAlignOfColumn`: as `column_aligns` says for its first column); a row end is written
// after the cells, aligned at `end_column`. A raw row keeps its lines, each trimmed.
Ir table_rows(Ir separator, const std::vector<TableRow>& rows,
              const std::vector<std::size_t>& column_widths,
              const std::vector<std::uint8_t>& column_aligns, std::size_t end_column);

} // namespace quorvel::formatter

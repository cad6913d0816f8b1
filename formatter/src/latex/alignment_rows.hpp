#pragma once

// The body of a tabular-like or math alignment environment split into rows of cells: cells end
// at `&`, rows at `\\` (with its optional argument), rule commands (`\hline`,
// `\cmidrule(lr){2-3}`) and whole-line comments stand on lines of their own, and a comment
// after a row's `\\` stays at the end of that row.

#include "latex/colspec.hpp"
#include "latex/context.hpp"
#include "latex/table_rows.hpp"
#include "tree/cursor.hpp"

#include <optional>
#include <span>
#include <vector>

namespace quorvel::formatter::core {

enum class CellMode : std::uint8_t { Text = 0, Math = 1 };

// The rows, or nothing when the body cannot be split soundly (a comment inside a row, a blank
// line in a text body, a cell that must break, a cell holding a line break): the environment
// then keeps the generic layout.
std::optional<std::vector<TableRow>>
split_rows(std::span<const tree::SyntaxElement> elements, const FormatContext& context,
           CellMode mode, const std::optional<tree::SyntaxToken>& begin_comment);

// The rows laid out line by line with their cells padded into columns: the widths come from
// the cells that span one column, the alignments from the column specification (left where it
// says nothing) or from a `\multicolumn`'s own. A row whose `\multicolumn` spans columns that
// the table does not have keeps its cells unpadded.
Ir rows_ir(std::vector<TableRow> rows, const std::optional<std::vector<colspec::Column>>& columns);

} // namespace quorvel::formatter::core

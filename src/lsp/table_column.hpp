#pragma once

#include "lsp/messages.hpp"
#include "semantic/signature.hpp"
#include "text/position.hpp"
#include "tree/cursor.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The "Add column at end" refactor of a table: one more column in the innermost `tabular`,
// `tabular*` or `array` around the cursor, its specification given one more letter and every
// row one more cell at its end.
namespace quorvel::lsp::table {

// One text to insert at a byte offset.
struct Insertion {
  std::size_t offset = 0;
  std::string text;

  friend bool operator==(const Insertion&, const Insertion&) = default;
};

// What a row gets: an insertion, nothing (a row without cells, such as `\hline` alone), or,
// as the outer none, a row that cannot take one (its cells do not add up to `columns`, a
// `\multicolumn` that cannot be counted, text after its last cell).
using RowInsertion = std::optional<std::optional<Insertion>>;

// The insertion of one row: `elements` are the row's children from its start to `row_end`
// (a `\\` or the table's `\end`); `own` the document's own definitions, which keep a command of
// the same name from counting as a rule line.
RowInsertion row_insertion(const std::vector<tree::SyntaxElement>& elements, std::size_t row_end,
                           std::size_t columns, const semantic::SignatureDb& own,
                           std::string_view text);

// The insertions of the refactor in document order (the new "c" column type first); none
// when no usable table holds the cursor.
std::optional<std::vector<Insertion>> column_insertions(const tree::SyntaxNode& root,
                                                        std::size_t cursor, std::string_view text);

// The code action for the cursor (a byte offset) in the document at `uri`; none when no table
// can take the column.
std::optional<Json> add_column_at_end(const tree::SyntaxNode& root, std::size_t cursor,
                                      std::string_view text, const text::PositionMapper& mapper,
                                      const std::string& uri);

} // namespace quorvel::lsp::table

#pragma once

// Removing line breaks and blank text from the edges of a built layout.

#include "layout/ir.hpp"

#include <vector>

namespace quorvel::formatter::core {

struct TrimResult {
  Ir layout;
  // An `Ir::BlankLine` was among the removed pieces.
  bool removed_blank_line = false;
};

// The layout without the line breaks (`Ir::HardLine`, `Ir::BlankLine`), `Ir::Empty` items and
// blank single-line verbatim texts (spaces and tabs only) at its start; nested concatenations
// are entered through their first item (and dropped whole when nothing of them stays).
TrimResult trim_leading_breaks(const Ir& layout);
// The same at its end.
TrimResult trim_trailing_breaks(const Ir& layout);

// Removes from the front of the list (its back with `from_end`) every `Ir::HardLine`,
// `Ir::BlankLine`, `Ir::Empty` and blank single-line verbatim text, stopping at the first other
// item; the first removed item that is not `Ir::Empty` is the result (`Ir::Empty` when there is
// none).
Ir trim_blank_edge(std::vector<Ir>& list, bool from_end);

// A single-line verbatim text of spaces and tabs only (an empty one included).
bool is_blank_verbatim(const Ir& layout);

// Whether the layout can end its printing with a line break: its last printed piece is a line
// break, or a text that ends with a line feed, in some choice of its alternatives (a line that
// may break counts too). False for a layout that prints nothing, and for a text that ends with
// a carriage return, which a line feed after it completes into one line end.
bool may_end_with_line_break(const Ir& layout);

} // namespace quorvel::formatter::core

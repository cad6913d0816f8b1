#pragma once

#include "bibtex/green_access.hpp"
#include "bibtex/sort.hpp"
#include "layout/ir.hpp"
#include "layout/options.hpp"
#include "tree/cursor.hpp"

// The layout of the top-level nodes of a `.bib` file.
namespace quorvel::bib::formatter {

using ::quorvel::formatter::Ir;
using Layout = ::quorvel::formatter::LayoutOptions;

// The opening and closing delimiter of an entry: "(" and ")" when the entry opened with a
// parenthesis, else "{" and "}".
struct Delimiters {
  const char* open;
  const char* close;
};
Delimiters entry_delimiters(const tree::SyntaxNode& entry);

// One ENTRY: the type, key and delimiter on the first line, then one field a line in the order
// of `orders`, names aligned, then the closing delimiter alone; values refilled to the layout's
// line width, fields indented by its indent width. An entry without fields is one
// line; one without fields whose comments have no place is copied as written, and so is one
// whose commas BibTeX reads otherwise. Fields keep their source order where the sort would move
// them across a `%` comment (BibTeX reads the fields before it only).
Ir entry_layout(const tree::SyntaxNode& entry, const Layout& layout, FieldOrders& orders,
                TextArena& arena);

// Any top-level node: an entry, an @string or @preamble (copied as written when a `%` comment
// sits inside), an @comment (as written) or junk (trimmed). The layout refers to texts of the
// tree and of the arena.
Ir top_level_layout(const tree::SyntaxNode& node, const Layout& layout, FieldOrders& orders,
                    TextArena& arena);

} // namespace quorvel::bib::formatter
